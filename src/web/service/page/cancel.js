'use strict';

(function () {
  const message = document.getElementById('message');
  const button = document.getElementById('confirm-cancel');
  const loading = document.getElementById('loading');
  const page = window.OrlenzaPage;
  const errorText = page.errorText;
  const longDate = page.longDate;
  const say = page.speaker(message);

  // The token is the last part of /cancel/<token>.
  const match = /^\/cancel\/([A-Za-z0-9_-][A-Za-z0-9_.~%-]*)\/?$/.exec(window.location.pathname);
  const token = match ? match[1] : '';

  function call(method) {
    return page.call('/api/cancel/' + token, { method: method });
  }

  function noCancel() {
    button.hidden = true;
    button.disabled = true;
  }

  async function start() {
    if (!token) {
      loading.hidden = true;
      noCancel();
      say('This cancel link is not complete. Please use the whole link you were given.');
      return;
    }
    const result = await call('GET');
    loading.hidden = true;
    if (result.status !== 200) {
      noCancel();
      say(errorText(result));
      return;
    }
    const booking = result.body;
    document.getElementById('reference').textContent = String(booking.reference || '');
    document.getElementById('date').textContent = longDate(booking.date);
    document.getElementById('date').dataset.date = String(booking.date || '');
    document.getElementById('time').textContent = String(booking.time || '');
    document.getElementById('covers').textContent = String(booking.covers || '');
    document.getElementById('booking').hidden = false;
    if (booking.cancelled) {
      noCancel();
      say('This booking is already cancelled.');
      return;
    }
    button.disabled = false;
    button.hidden = false;
  }

  let sending = false;

  button.addEventListener('click', async function () {
    if (sending)
      return;
    // Marked rather than disabled: a disabled button would drop the keyboard's focus.
    sending = true;
    button.setAttribute('aria-disabled', 'true');
    say('');
    const result = await call('POST');
    sending = false;
    button.removeAttribute('aria-disabled');
    if (result.status === 200 && result.body.cancelled) {
      noCancel();
      say('Your booking ' + String(result.body.reference || '') +
          ' is cancelled. We hope to see you another time.', true);
      return;
    }
    say(errorText(result));
  });

  start();
})();
