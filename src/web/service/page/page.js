'use strict';

// What both pages do alike: ask the service, word its answers, and speak messages.
window.OrlenzaPage = Object.freeze((function () {
  const Unreachable =
    'We could not reach the restaurant. Please check your connection and try again.';

  // Resolves to { status, body }; status 0 when the service could not be reached.
  async function call(path, options) {
    let response;
    try {
      response = await fetch(path, Object.assign(
        { headers: { Accept: 'application/json' }, cache: 'no-store' }, options));
    } catch (e) {
      return { status: 0, body: { error: Unreachable } };
    }
    let body = {};
    try {
      body = await response.json();
    } catch (e) {
      body = {};
    }
    return { status: response.status, body: body && typeof body === 'object' ? body : {} };
  }

  function errorText(result) {
    return typeof result.body.error === 'string' && result.body.error
      ? result.body.error
      : 'Something went wrong. Please try again.';
  }

  // 2026-12-20 reads as "Sunday, 20 December 2026".
  function longDate(iso) {
    const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso || '');
    if (!parts)
      return String(iso || '');
    const day = new Date(Date.UTC(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3])));
    return day.toLocaleDateString('en-GB', {
      weekday: 'long', day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC'
    });
  }

  // A function that puts a text in the live region, marked as good news when ok.
  function speaker(message) {
    let pending = 0;
    return function (text, ok) {
      // Emptied first so the same text twice is announced twice.
      window.clearTimeout(pending);
      message.textContent = '';
      message.classList.toggle('ok', Boolean(ok));
      if (text)
        pending = window.setTimeout(function () { message.textContent = text; }, 50);
    };
  }

  return { call: call, errorText: errorText, longDate: longDate, speaker: speaker };
})());
