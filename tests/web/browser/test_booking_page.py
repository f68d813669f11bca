#!/usr/bin/python3
"""The booking page in headless Chromium, against orlenza-web on throwaway books.

    test_booking_page.py ORLENZA_WEB ORLENZA_WEBBOOK [unittest arguments]

The two programs may also come as the environment's ORLENZA_WEB and ORLENZA_WEBBOOK.
ORLENZA_TEST_SERVER names the test cluster ("host=DIR user=orlenza").
"""
import datetime
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
from collections import namedtuple

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
AXE_PATH = os.path.join(HERE, 'node_modules', 'axe-core', 'axe.min.js')
WAIT = 15

args = sys.argv[1:]
WEB = (args.pop(0) if args and not args[0].startswith('-')
       else os.environ.get('ORLENZA_WEB', ''))
WEBBOOK = (args.pop(0) if args and not args[0].startswith('-')
           else os.environ.get('ORLENZA_WEBBOOK', ''))
CLUSTER = os.environ.get('ORLENZA_TEST_SERVER', '')

# Far enough ahead that the booking notice never matters; each case has its own day.
TODAY = datetime.date.today()


# The service may match a returning guest in the customer file, so each case has its own guest.
Guest = namedtuple('Guest', 'name phone email')


def day(offset):
    return (TODAY + datetime.timedelta(days=offset)).isoformat()


def quote(text):
    return "'" + text.replace("'", "''") + "'"


def psql(connection, sql):
    out = subprocess.run(['psql', connection, '-v', 'ON_ERROR_STOP=1', '-Atc', sql],
                         check=True, capture_output=True, text=True).stdout
    return [line.split('|') for line in out.splitlines()]


def make_book(*tables):
    env = dict(os.environ, ORLENZA_TEST_SERVER=CLUSTER, QT_QPA_PLATFORM='offscreen')
    out = subprocess.run([WEBBOOK, *tables], check=True, capture_output=True, text=True,
                         env=env).stdout
    return out.strip().splitlines()[-1]


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


# The tests talk to 127.0.0.1 only, never through a proxy from the environment.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def api(base, method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(base + path, data=data, method=method,
                                     headers={'Content-Type': 'application/json'})
    try:
        with OPENER.open(request, timeout=WAIT) as response:
            return response.status, json.loads(response.read() or b'{}')
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b'{}')


class WebService:
    """One orlenza-web on one book, on a port of its own."""

    def __init__(self, connection):
        self.connection = connection
        self.dir = tempfile.mkdtemp(prefix='orlenza-web-')
        port = free_port()
        self.base = 'http://127.0.0.1:%d' % port
        self.out_path = os.path.join(self.dir, 'out')
        self.err_path = os.path.join(self.dir, 'err')
        # Output goes to files: a pipe nobody reads would stall the service once full.
        with open(self.out_path, 'w') as out, open(self.err_path, 'w') as err:
            self.process = subprocess.Popen(
                [WEB, '--server', connection, '--listen', '127.0.0.1:%d' % port,
                 '--bookings-per-minute', '100'],
                stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT
        while 'listening on 127.0.0.1:%d' % port not in self.read(self.out_path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError('orlenza-web did not start:\n' + self.read(self.out_path)
                                   + self.read(self.err_path))
            time.sleep(0.05)

    @staticmethod
    def read(path):
        with open(path) as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


driver = None
profile = None


def setUpModule():
    global driver, profile
    missing = [name for name, value in (('ORLENZA_WEB', WEB), ('ORLENZA_WEBBOOK', WEBBOOK),
                                        ('ORLENZA_TEST_SERVER', CLUSTER)) if not value]
    if missing:
        raise RuntimeError('not given: ' + ', '.join(missing))
    profile = tempfile.mkdtemp(prefix='orlenza-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
                 '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--no-proxy-server',
                 '--window-size=1200,1000', '--user-data-dir=' + profile):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=ChromeService('/usr/bin/chromedriver'), options=options)
    driver.set_script_timeout(60)


def tearDownModule():
    if driver:
        driver.quit()
    if profile:
        shutil.rmtree(profile, ignore_errors=True)


class PageCase(unittest.TestCase):
    """Drives the page the way a guest does; the subclasses say which book it runs on."""

    tables = ('T1:2', 'T2:4', 'T3:6')

    @classmethod
    def setUpClass(cls):
        cls.book = make_book(*cls.tables)
        cls.web = WebService(cls.book)

    @classmethod
    def tearDownClass(cls):
        cls.web.stop()

    def wait(self):
        return WebDriverWait(driver, WAIT)

    def find(self, selector):
        return driver.find_element(By.CSS_SELECTOR, selector)

    def visible(self, selector):
        return self.wait().until(EC.visibility_of_element_located((By.CSS_SELECTOR, selector)))

    def open_page(self):
        driver.get(self.web.base + '/')
        # The form is ready once the options have arrived.
        self.wait().until(EC.presence_of_element_located((By.CSS_SELECTOR, 'form[data-ready]')))

    def choose_day(self, date, covers):
        """Sets the party and the date; returns the free times the page offers."""
        Select(self.find('#covers')).select_by_value(str(covers))
        driver.execute_script(
            "arguments[0].value = arguments[1];"
            "arguments[0].dispatchEvent(new Event('change', {bubbles: true}));",
            self.find('#date'), date)
        self.wait().until(lambda d: d.find_elements(By.CSS_SELECTOR, 'button.time'))
        return self.offered()

    def offered(self):
        return [b.get_attribute('data-time')
                for b in driver.find_elements(By.CSS_SELECTOR, 'button.time')]

    def offered_pressed(self):
        return [b.get_attribute('data-time')
                for b in driver.find_elements(By.CSS_SELECTOR, 'button.time[aria-pressed="true"]')]

    def press_time(self, time_text):
        button = self.find('button.time[data-time="%s"]' % time_text)
        button.send_keys(Keys.ENTER)
        self.wait().until(lambda d: self.offered_pressed() == [time_text])

    def fill_details(self, guest, notes='', website=''):
        self.find('#name').send_keys(guest.name)
        self.find('#phone').send_keys(guest.phone)
        self.find('#email').send_keys(guest.email)
        if notes:
            self.find('#notes').send_keys(notes)
        self.find('#consent').send_keys(Keys.SPACE)
        self.assertTrue(self.find('#consent').is_selected())
        if website:
            # Out of sight, so a person cannot type in it; a robot fills it in the page.
            driver.execute_script('arguments[0].value = arguments[1];',
                                  self.find('#website'), website)

    def submit(self):
        self.find('#book').send_keys(Keys.ENTER)

    def booked(self):
        """Waits for the confirmation; returns the reference and the cancel link's path."""
        reference = self.visible('#reference')
        self.wait().until(lambda d: reference.text.strip())
        link = self.find('a#cancel-link')
        path = urllib.parse.urlsplit(link.get_attribute('href')).path if link.is_displayed() else ''
        return reference.text.strip(), path

    def book_through_page(self, date, covers, guest, website=''):
        self.open_page()
        times = self.choose_day(date, covers)
        chosen = times[len(times) // 2]
        self.press_time(chosen)
        self.fill_details(guest, website=website)
        self.submit()
        reference, cancel = self.booked()
        return chosen, reference, cancel

    def reservations(self, where):
        return psql(self.book,
                    "SELECT r.reservationstatusid, r.noguests, coalesce(r.notes, ''), "
                    "r.takenby, r.reservationdate, c.email, "
                    "concat_ws(' ', nullif(c.firstname, ''), nullif(c.lastname, '')), "
                    "(SELECT count(*) FROM webbooking w WHERE w.reservationid = r.id) "
                    "FROM reservation r JOIN customer c ON c.id = r.customerid WHERE " + where
                    + " ORDER BY r.id")

    def axe_violations(self):
        with open(AXE_PATH) as f:
            driver.execute_script(f.read())
        found = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then(r => done(r.violations.map(v => ({id: v.id,"
            " impact: v.impact, nodes: v.nodes.map(n => n.target.join(' '))}))),"
            " e => done([{id: 'axe failed: ' + e, impact: 'critical', nodes: []}]));")
        return [v for v in found if v['impact'] in ('serious', 'critical')]


class BookingPage(PageCase):

    def test_options_shape_the_form(self):
        status, options = api(self.web.base, 'GET', '/api/options')
        self.assertEqual(status, 200)
        self.open_page()
        date = self.find('#date')
        self.assertEqual(date.get_attribute('min'), options['firstDate'])
        self.assertEqual(date.get_attribute('max'), options['lastDate'])
        self.assertEqual([o.get_attribute('value') for o in Select(self.find('#covers')).options],
                         [str(n) for n in range(1, options['maxCovers'] + 1)])
        self.assertEqual(self.find('#message').text, '')

        psql(self.book, 'UPDATE onlinebookingsettings SET isopen = 0')
        try:
            driver.get(self.web.base + '/')
            self.wait().until(lambda d: self.find('#message').text.strip())
            self.assertFalse(self.find('#booking').is_displayed())
        finally:
            psql(self.book, 'UPDATE onlinebookingsettings SET isopen = 1')

    def test_guest_books_with_the_keyboard(self):
        date = day(3)
        self.open_page()
        times = self.choose_day(date, 3)
        self.assertEqual(len(times), len(set(times)))

        # Tabbing from the top reaches every control in reading order, the robots' field never.
        # A click on the heading starts the keyboard's way through the page there.
        self.find('h1').click()
        reached = []
        for _ in range(40):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            here = driver.execute_script(
                "const e = document.activeElement;"
                "return e.classList.contains('time') ? 'time' : e.id;")
            if not reached or reached[-1] != here:
                reached.append(here)
            if here == 'book':
                break
        self.assertEqual(reached, ['date', 'covers', 'time', 'name', 'phone', 'email', 'notes',
                                   'consent', 'book'])

        # Within the times the arrow keys move; Space chooses.
        first = self.find('button.time[tabindex="0"]')
        self.assertEqual(first.get_attribute('data-time'), times[0])
        first.send_keys(Keys.END)
        chosen = times[-1]
        self.assertEqual(driver.switch_to.active_element.get_attribute('data-time'), chosen)
        ActionChains(driver).send_keys(Keys.SPACE).perform()
        self.wait().until(lambda d: self.offered_pressed() == [chosen])
        ada = Guest('Ada Lovelace', '+44 20 7946 0101', 'ada@example.org')
        self.fill_details(ada, 'Window seat, please')
        self.submit()
        reference, cancel = self.booked()
        self.assertTrue(cancel.startswith('/cancel/') and len(cancel) > len('/cancel/'))
        self.assertFalse(self.find('#booking').is_displayed())
        self.assertIn(' at %s for 3 guests' % chosen, self.find('#summary').text)

        rows = self.reservations('c.email = ' + quote(ada.email))
        self.assertEqual(rows, [['2', '3', 'Window seat, please', 'Web',
                                 date + ' ' + chosen + ':00', ada.email, ada.name, '1']])
        # The confirmation and the cancel page speak of the same booking.
        status, booking = api(self.web.base, 'GET', '/api/' + cancel[1:])
        self.assertEqual(status, 200)
        self.assertEqual(
            (booking['reference'], booking['date'], booking['time'], booking['covers']),
            (reference, date, chosen, 3))

    def test_cancel_link_cancels(self):
        date = day(4)
        mary = Guest('Mary Somerville', '+44 20 7946 0102', 'mary@example.org')
        email = mary.email
        chosen, reference, cancel = self.book_through_page(date, 2, mary)
        self.find('a#cancel-link').send_keys(Keys.ENTER)
        self.wait().until(EC.url_to_be(self.web.base + cancel))
        confirm = self.visible('#confirm-cancel')
        self.assertEqual(self.find('#reference').text, reference)
        self.assertEqual(self.find('#date').get_attribute('data-date'), date)
        self.assertEqual(self.find('#time').text, chosen)
        self.assertEqual(self.find('#covers').text, '2')
        self.assertEqual(self.reservations('c.email = ' + quote(email))[0][0], '2')

        confirm.send_keys(Keys.ENTER)
        self.wait().until(lambda d: reference in self.find('#message').text)
        self.assertFalse(confirm.is_displayed())
        self.assertEqual(self.reservations('c.email = ' + quote(email))[0][0], '5')

        # Again, the link says the booking is cancelled already and offers nothing to press.
        driver.refresh()
        self.wait().until(lambda d: self.find('#message').text.strip())
        self.assertFalse(self.find('#confirm-cancel').is_displayed())
        self.assertTrue(self.find('#confirm-cancel').get_attribute('disabled'))
        self.assertEqual(self.find('#reference').text, reference)

        # A token the book does not know shows the service's reason and no button.
        status, unknown = api(self.web.base, 'GET', '/api/cancel/' + 'A' * 22)
        self.assertEqual(status, 404)
        driver.get(self.web.base + '/cancel/' + 'A' * 22)
        self.wait().until(lambda d: self.find('#message').text.strip())
        self.assertEqual(self.find('#message').text, unknown['error'])
        self.assertFalse(self.find('#confirm-cancel').is_displayed())

    def test_robot_field_stores_nothing(self):
        robot = Guest('Spam Robot', '+44 20 7946 0103', 'robot@example.org')
        counts = ('SELECT (SELECT count(*) FROM reservation), (SELECT count(*) FROM customer), '
                  '(SELECT count(*) FROM webbooking)')
        before = psql(self.book, counts)
        self.book_through_page(day(5), 2, robot, website='http://spam.example')
        self.assertEqual(psql(self.book, counts), before)
        self.assertEqual(
            psql(self.book, 'SELECT count(*) FROM customer WHERE email = ' + quote(robot.email)),
            [['0']])

    @unittest.skipUnless(os.path.exists(AXE_PATH),
                         'axe-core is not installed (npm ci in scripts/setup.sh failed)')
    def test_accessibility(self):
        self.open_page()
        self.assertEqual(self.axe_violations(), [])
        times = self.choose_day(day(6), 2)
        self.press_time(times[0])
        self.assertEqual(self.axe_violations(), [])

        status, made = api(self.web.base, 'POST', '/api/bookings', {
            'date': day(6), 'time': times[0], 'covers': 2, 'name': 'Grace Hopper',
            'phone': '+44 20 7946 0999', 'email': 'grace@example.org', 'notes': '',
            'consent': True, 'website': ''})
        self.assertEqual(status, 201)
        driver.get(self.web.base + made['cancel'])
        self.visible('#confirm-cancel')
        self.assertEqual(self.axe_violations(), [])
        self.find('#confirm-cancel').send_keys(Keys.ENTER)
        self.wait().until(lambda d: self.find('#message').text.strip())
        self.assertEqual(self.axe_violations(), [])


class TakenMeanwhile(PageCase):
    """One table: a booking made elsewhere takes the time the guest is looking at."""

    tables = ('T1:2',)

    def test_taken_time_offers_others(self):
        date = day(3)
        self.open_page()
        times = self.choose_day(date, 2)
        chosen = times[len(times) // 2]
        self.press_time(chosen)
        other = {'date': date, 'time': chosen, 'covers': 2, 'name': 'Alan Turing',
                 'phone': '+44 20 7946 0111', 'email': 'alan@example.org', 'notes': '',
                 'consent': True, 'website': ''}
        status, _ = api(self.web.base, 'POST', '/api/bookings', other)
        self.assertEqual(status, 201)

        katherine = Guest('Katherine Johnson', '+44 20 7946 0104', 'katherine@example.org')
        email = katherine.email
        self.fill_details(katherine)
        self.submit()
        self.wait().until(lambda d: self.find('#message').text.strip())
        # What the service answers anyone asking for that time now.
        status, refusal = api(self.web.base, 'POST', '/api/bookings',
                              dict(other, email='alan.again@example.org'))
        self.assertEqual(status, 409)
        self.assertTrue(refusal['times'])
        self.assertEqual(self.find('#message').text, refusal['error'])
        self.wait().until(lambda d: self.offered() == refusal['times'])
        self.assertNotIn(chosen, self.offered())
        self.assertEqual(self.offered_pressed(), [])
        # The keyboard stays where the guest was.
        self.assertEqual(driver.switch_to.active_element.get_attribute('id'), 'book')
        self.assertEqual(self.reservations('c.email = ' + quote(email)), [])

        # One of the times offered instead books at once.
        self.press_time(refusal['times'][0])
        self.submit()
        self.booked()
        rows = self.reservations('c.email = ' + quote(email))
        self.assertEqual([(r[0], r[4]) for r in rows],
                         [('2', date + ' ' + refusal['times'][0] + ':00')])


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)
