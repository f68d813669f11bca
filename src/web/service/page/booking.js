'use strict';

(function () {
  const form = document.getElementById('booking');
  const message = document.getElementById('message');
  const dateInput = document.getElementById('date');
  const coversInput = document.getElementById('covers');
  const timesStatus = document.getElementById('times-status');
  const timeList = document.getElementById('time-list');
  const timesHint = document.getElementById('times-hint');
  const bookButton = document.getElementById('book');
  const done = document.getElementById('done');

  const page = window.OrlenzaPage;
  const call = page.call;
  const errorText = page.errorText;
  const longDate = page.longDate;
  const say = page.speaker(message);

  let chosenTime = '';
  // Answers to an older date or party size arriving late must not replace newer ones.
  let availabilityRequest = 0;
  let sending = false;

  function showTimes(times, status) {
    timeList.textContent = '';
    if (times.indexOf(chosenTime) < 0)
      chosenTime = '';
    for (const time of times) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'time';
      button.dataset.time = time;
      button.textContent = time;
      button.setAttribute('aria-pressed', time === chosenTime ? 'true' : 'false');
      button.tabIndex = -1;
      timeList.appendChild(button);
    }
    rove(timeList.querySelector('button.time[aria-pressed="true"]') ||
         timeList.querySelector('button.time'));
    timesHint.hidden = times.length === 0;
    timesStatus.textContent = status;
  }

  // A day has many times: the group is one stop for Tab, and the arrow keys move within it.
  function rove(target) {
    for (const button of timeList.querySelectorAll('button.time'))
      button.tabIndex = button === target ? 0 : -1;
  }

  timeList.addEventListener('keydown', function (event) {
    const buttons = Array.from(timeList.querySelectorAll('button.time'));
    const at = buttons.indexOf(document.activeElement);
    if (at < 0)
      return;
    const moves = {
      ArrowLeft: at - 1, ArrowUp: at - 1, ArrowRight: at + 1, ArrowDown: at + 1,
      Home: 0, End: buttons.length - 1
    };
    if (!(event.key in moves))
      return;
    event.preventDefault();
    const next = buttons[Math.max(0, Math.min(buttons.length - 1, moves[event.key]))];
    rove(next);
    next.focus();
  });

  function clearTimes(status) {
    availabilityRequest++;
    showTimes([], status);
  }

  async function loadTimes() {
    const date = dateInput.value;
    const covers = coversInput.value;
    // A time chosen for another day or party is not carried over.
    chosenTime = '';
    if (!date || !covers) {
      clearTimes('Choose a date to see the free times.');
      return;
    }
    if ((dateInput.min && date < dateInput.min) || (dateInput.max && date > dateInput.max)) {
      clearTimes('Please choose a date from ' + longDate(dateInput.min) + ' to ' +
                 longDate(dateInput.max) + '.');
      return;
    }
    const request = ++availabilityRequest;
    timesStatus.textContent = 'Looking for free times…';
    const query = new URLSearchParams({ date: date, covers: covers });
    const result = await call('/api/availability?' + query.toString());
    if (request !== availabilityRequest)
      return;
    if (result.status !== 200 || !Array.isArray(result.body.times)) {
      showTimes([], errorText(result));
      return;
    }
    const times = result.body.times.filter(function (t) { return typeof t === 'string'; });
    const guests = Number(covers) === 1 ? '1 guest' : covers + ' guests';
    showTimes(times, times.length
      ? 'Free times on ' + longDate(date) + ' for ' + guests + ':'
      : 'No free times on ' + longDate(date) + ' for ' + guests + '. Please try another day.');
  }

  timeList.addEventListener('click', function (event) {
    const button = event.target.closest('button.time');
    if (!button)
      return;
    chosenTime = button.dataset.time;
    for (const other of timeList.querySelectorAll('button.time'))
      other.setAttribute('aria-pressed', other === button ? 'true' : 'false');
    rove(button);
  });

  dateInput.addEventListener('change', loadTimes);
  coversInput.addEventListener('change', loadTimes);

  function closeForm(text) {
    form.hidden = true;
    say(text);
  }

  function booked(body, booking) {
    const guests = booking.covers === 1 ? '1 guest' : booking.covers + ' guests';
    document.getElementById('summary').textContent =
      longDate(booking.date) + ' at ' + booking.time + ' for ' + guests + '.';
    document.getElementById('reference').textContent = String(body.reference || '');
    const link = document.getElementById('cancel-link');
    // Only a path on this site becomes the link.
    if (typeof body.cancel === 'string' && body.cancel.indexOf('/cancel/') === 0)
      link.href = body.cancel;
    else
      link.parentElement.hidden = true;
    form.hidden = true;
    say('');
    done.hidden = false;
    document.getElementById('done-heading').focus();
  }

  form.addEventListener('submit', async function (event) {
    event.preventDefault();
    if (!chosenTime) {
      say('Please choose a time.');
      const first = timeList.querySelector('button.time');
      (first || dateInput).focus();
      return;
    }
    if (sending)
      return;
    const booking = {
      date: dateInput.value,
      time: chosenTime,
      covers: Number(coversInput.value),
      name: document.getElementById('name').value.trim(),
      phone: document.getElementById('phone').value.trim(),
      email: document.getElementById('email').value.trim(),
      notes: document.getElementById('notes').value.trim(),
      consent: document.getElementById('consent').checked,
      website: document.getElementById('website').value
    };
    // Marked rather than disabled: a disabled button would drop the keyboard's focus.
    sending = true;
    bookButton.setAttribute('aria-disabled', 'true');
    form.setAttribute('aria-busy', 'true');
    say('');
    const result = await call('/api/bookings', {
      method: 'POST',
      headers: { Accept: 'application/json', 'Content-Type': 'application/json' },
      body: JSON.stringify(booking)
    });
    sending = false;
    bookButton.removeAttribute('aria-disabled');
    form.removeAttribute('aria-busy');
    if (result.status === 201) {
      booked(result.body, booking);
      return;
    }
    say(errorText(result));
    if (result.status === 409 && Array.isArray(result.body.times)) {
      chosenTime = '';
      const times = result.body.times.filter(function (t) { return typeof t === 'string'; });
      showTimes(times, times.length
        ? 'That time has just been taken. These times are still free:'
        : 'That time has just been taken and nothing else is free on this day. ' +
          'Please try another day.');
    }
  });

  async function start() {
    const result = await call('/api/options');
    if (result.status !== 200) {
      closeForm(errorText(result));
      return;
    }
    const options = result.body;
    if (!options.open) {
      closeForm('Online booking is closed at the moment. Please call the restaurant to book.');
      return;
    }
    if (typeof options.firstDate === 'string')
      dateInput.min = options.firstDate;
    if (typeof options.lastDate === 'string')
      dateInput.max = options.lastDate;
    const most = Math.max(1, Number(options.maxCovers) || 1);
    coversInput.textContent = '';
    for (let n = 1; n <= most; n++) {
      const option = document.createElement('option');
      option.value = String(n);
      option.textContent = String(n);
      coversInput.appendChild(option);
    }
    coversInput.value = most >= 2 ? '2' : '1';
    form.dataset.ready = 'true';
    if (dateInput.value)
      loadTimes();
  }

  start();
})();
