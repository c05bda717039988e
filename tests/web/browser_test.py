#!/usr/bin/python3
"""The holder's pages in a real headless Chromium, against the real prandix-web and database.

Started by tst_webbrowser, which passes the server's address (PRANDIX_WEB_URL), its settings file
(PRANDIX_WEB_CONFIG) and itself (PRANDIX_WEB_CORE): `CORE --core CONFIG view|stored|reset` tells
what the ordering core shows a holder and which lines are stored. One browser for all cases; every
case starts without cookies, on the desktop size, with no lines but the fixture's.
"""
import json
import os
import subprocess
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait
from selenium.common.exceptions import WebDriverException

URL = os.environ['PRANDIX_WEB_URL']
CONFIG = os.environ['PRANDIX_WEB_CONFIG']
CORE = os.environ['PRANDIX_WEB_CORE']

ANA = ('ana', 'parola-ana')    # chooses quantities, Romanian
JOHN = ('john', 'parola-john')  # English, one of each dish
PHONE_WIDTH = 360


def core(*args):
    done = subprocess.run([CORE, '--core', CONFIG, *args], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f'core {args}: {done.stderr}')
    return json.loads(done.stdout)


def view(holder, day=''):
    return core('view', *holder, day)


def gone(element):
    """Whether ELEMENT left the document. While the next page replaces it, the driver may also
    answer that the node no longer belongs to the document: gone as well."""
    try:
        element.is_enabled()
        return False
    except WebDriverException:
        return True


class Pages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--window-size=1280,900'):
            options.add_argument(argument)
        # The console tells about anything the page's security policy blocked.
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        cls.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        cls.driver.set_page_load_timeout(30)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        core('reset')
        self.d = self.driver
        self.d.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        self.d.execute_cdp_cmd('Network.clearBrowserCookies', {})
        self.d.get_log('browser')

    def tearDown(self):
        # No page broke its own policy: no inline script or style was blocked, no file refused.
        blocked = [e['message'] for e in self.d.get_log('browser')
                   if 'Content Security Policy' in e['message'] or 'Refused to' in e['message']]
        self.assertEqual(blocked, [])

    # --- steps -------------------------------------------------------------------------------

    def find(self, css):
        return self.d.find_elements(By.CSS_SELECTOR, css)

    def one(self, css, within=None):
        found = (within or self.d).find_elements(By.CSS_SELECTOR, css)
        self.assertEqual(len(found), 1, f'{css} on {self.d.current_url}')
        return found[0]

    def submit(self, button):
        """Clicks BUTTON and waits for the page that answers the form."""
        page = self.d.find_element(By.TAG_NAME, 'html')
        button.click()
        WebDriverWait(self.d, 15).until(lambda d: gone(page))
        WebDriverWait(self.d, 15).until(lambda d: d.execute_script('return document.readyState') == 'complete')

    def open(self, path):
        self.d.get(URL + path)

    def log_in(self, holder):
        self.open('/login')
        self.one('#user').send_keys(holder[0])
        password = self.one('#password')
        password.send_keys(holder[1])
        # By the keyboard: Enter in the password field sends the form.
        page = self.d.find_element(By.TAG_NAME, 'html')
        password.send_keys(Keys.ENTER)
        WebDriverWait(self.d, 15).until(lambda d: gone(page))
        self.assertEqual(self.find('#login'), [], 'still on the login page')
        self.assertEqual(self.d.current_url.rstrip('/'), URL)

    def selected_day(self):
        return self.one('a.day[aria-current="date"]').get_attribute('data-date')

    def amounts(self):
        return {key: self.one('#' + key).text.strip() for key in ('total', 'subsidy', 'topay', 'month')}

    def expect_amounts(self, expected):
        self.assertEqual(self.amounts(), {key: expected[key] for key in ('total', 'subsidy', 'topay', 'month')})

    def dish(self, codart):
        return self.one(f'form.dish[data-codart="{codart}"]')

    def fill(self, form, quantity='1', remark=''):
        """Types a quantity and a remark where the form asks for them (holders who choose quantities)."""
        for name, value in (('quantity', quantity), ('remark', remark)):
            for field in form.find_elements(By.CSS_SELECTOR, f'input[name="{name}"]'):
                field.clear()
                field.send_keys(value)

    def line_rows(self):
        return self.find('#lines tr[data-line]')

    def stored(self):
        return core('stored')

    def has_label(self, control):
        return self.d.execute_script(
            'const c = arguments[0];'
            'return c.labels.length > 0 || !!c.getAttribute("aria-label") || !!c.getAttribute("aria-labelledby");',
            control)

    def set_hidden(self, form, name, value):
        """Changes a hidden field of FORM as a forged request would send it (None: leaves it out)."""
        self.d.execute_script(
            'const f = arguments[0].querySelector(`input[name="${arguments[1]}"]`);'
            'if (arguments[2] === null) f.remove(); else f.value = arguments[2];',
            form, name, value)

    def check_offer(self, expected):
        """The page's offer by group is the core's: the same dishes, in order, with name and price.
        The pork, chicken and fish offers (9..11) have no control at the terminal, nor here."""
        for group in ('9', '10', '11'):
            self.assertEqual(self.find(f'section.group[data-group="{group}"] form.dish'), [], f'group {group}')
        for group, dishes in expected['offer'].items():
            if int(group) > 8:
                continue
            forms = self.find(f'section.group[data-group="{group}"] form.dish')
            self.assertEqual([f.get_attribute('data-codart') for f in forms], [d['codart'] for d in dishes],
                             f'group {group}')
            for form, dish in zip(forms, dishes):
                text = self.one('button[type="submit"]', form).text
                self.assertIn(dish['denu'], text)
                self.assertTrue(dish['pret'] in text or dish['pret'].replace('.', ',') in text, text)

    def fits_phone(self):
        size = self.d.execute_script('return [window.innerWidth, document.documentElement.scrollWidth]')
        # What reaches past the phone's width, innermost first, to tell where the page is too wide.
        wide = self.d.execute_script(
            'return [...document.querySelectorAll("body *")]'
            '.filter(e => e.getBoundingClientRect().right > arguments[0] + 0.5 && !e.querySelector("*"))'
            '.slice(0, 5).map(e => `${e.tagName.toLowerCase()}${e.id ? "#" + e.id : ""}'
            '${e.className ? "." + e.className : ""} right ${Math.round(e.getBoundingClientRect().right)}`)',
            PHONE_WIDTH)
        self.assertEqual(size[0], PHONE_WIDTH, f'layout width on {self.d.current_url}: {wide}')
        self.assertLessEqual(size[1], PHONE_WIDTH, f'horizontal scroll on {self.d.current_url}: {wide}')

    # --- cases -------------------------------------------------------------------------------

    def test_order_add_and_delete(self):
        self.log_in(ANA)
        first = view(ANA)
        self.assertEqual(self.selected_day(), first['first'])
        for day in first['days']:
            self.assertIn(day['state'], self.one(f'a.day[data-date="{day["date"]}"]').get_attribute('class').split())
        self.expect_amounts(first)
        self.assertTrue(self.find('link[rel="stylesheet"]'), 'no style sheet')

        # Another open day of the week.
        day = [d['date'] for d in first['days'] if d['state'] == 'open' and d['date'] > first['first']][0]
        self.submit(self.one(f'a.day[data-date="{day}"]'))
        self.assertEqual(self.selected_day(), day)
        expected = view(ANA, day)
        self.check_offer(expected)
        self.expect_amounts(expected)

        form = self.dish('M1')
        quantity = self.one('input[name="quantity"]', form)
        remark = self.one('input[name="remark"]', form)
        self.assertTrue(self.has_label(quantity) and self.has_label(remark))
        self.fill(form, '2', 'fără sos <b> & "mult"')
        self.submit(self.one('button[type="submit"]', form))
        self.assertTrue(self.one('#message[role="status"]').text.strip())
        stored = self.stored()
        self.assertEqual([(s['data'], s['codart'], s['cant'], s['remark'], s['sters']) for s in stored],
                         [(day, 'M1', 2.0, 'fără sos <b> & "mult"', 'N')])
        self.assertEqual(self.selected_day(), day)
        row = self.one(f'#lines tr[data-line="{stored[0]["row"]}"]')
        self.assertIn('Şniţel de pui', row.text)
        after = view(ANA, day)
        self.assertEqual(after['total'], '24.00')
        self.expect_amounts(after)

        self.submit(self.one('form[action="/delete"] button', row))
        self.assertTrue(self.one('#message[role="status"]').text.strip())
        self.assertEqual([s['sters'] for s in self.stored()], ['D'])
        self.assertEqual(self.line_rows(), [])
        self.assertEqual(self.selected_day(), day)
        self.expect_amounts(view(ANA, day))

    def test_english_holder(self):
        self.log_in(JOHN)
        self.assertEqual(self.one('html').get_attribute('lang'), 'en')
        expected = view(JOHN)
        self.assertEqual(expected['language'], 'EN')
        self.check_offer(expected)
        self.assertNotIn('Ciorbă', self.one('body').text)
        # John does not choose quantities: a tap on the dish orders one.
        self.assertEqual(self.find('form.dish input[name="quantity"]'), [])
        self.submit(self.one('button[type="submit"]', self.dish('S1')))
        self.assertEqual([(s['codart'], s['cant']) for s in self.stored()], [('S1', 1.0)])
        self.assertIn('Meatball soup', self.one('#lines').text)
        self.expect_amounts(view(JOHN))
        captions = (self.one('#logout').text, self.one('#lines').text)

        self.submit(self.one('form[action="/language"] button[value="RO"]'))
        self.assertEqual(self.one('html').get_attribute('lang'), 'ro')
        self.assertIn('Ciorbă de perişoare', self.one(f'form.dish[data-codart="S1"]').text)
        self.assertNotEqual((self.one('#logout').text, self.one('#lines').text), captions)
        self.submit(self.one('form[action="/language"] button[value="EN"]'))
        self.assertEqual(self.one('html').get_attribute('lang'), 'en')

    def test_blocked_day(self):
        self.log_in(ANA)
        expected = view(ANA)
        closed = [d['date'] for d in expected['days'] if d['state'] != 'open']
        self.assertEqual(len(closed), 4)  # Monday and Tuesday closed, the weekend
        for day in closed:
            self.submit(self.one(f'a.day[data-date="{day}"]'))
            self.assertEqual(self.selected_day(), day)
            self.assertEqual(self.find('form.dish'), [], day)

        # The open day's form sent for a closed day, a day outside the week and no day at all.
        for day in (closed[0], closed[-1], '2026-03-23', '2026-02-31', None):
            self.open('/')
            form = self.dish('M2')
            self.fill(form)
            self.set_hidden(form, 'day', day)
            self.submit(self.one('button[type="submit"]', form))
            self.assertTrue(self.one('body').text.strip(), f'blank answer for {day}')
            self.assertEqual(self.stored(), [], f'stored for {day}')

    def test_forged_token(self):
        self.log_in(ANA)
        for token in ('0' * 64, '', None):
            self.open('/')
            form = self.dish('M1')
            self.fill(form)
            self.set_hidden(form, 'csrf', token)
            self.submit(self.one('button[type="submit"]', form))
            self.assertTrue(self.one('body').text.strip())
            self.assertEqual(self.stored(), [], f'stored with the token {token!r}')

        # The same form with its own token is taken, and its line cannot be deleted with a forged one.
        self.open('/')
        form = self.dish('M1')
        self.fill(form)
        self.submit(self.one('button[type="submit"]', form))
        line = self.stored()
        self.assertEqual(len(line), 1)
        delete = self.one(f'#lines tr[data-line="{line[0]["row"]}"] form[action="/delete"]')
        self.set_hidden(delete, 'csrf', 'f' * 64)
        self.submit(self.one('button', delete))
        self.assertEqual([s['sters'] for s in self.stored()], ['N'])

    def test_phone(self):
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': PHONE_WIDTH, 'height': 740, 'deviceScaleFactor': 3, 'mobile': True})
        self.open('/login')
        self.fits_phone()
        self.log_in(ANA)
        self.fits_phone()
        # With a line and a long remark, and on the English page.
        form = self.dish('M1')
        self.fill(form, '1', 'fără sos, ' * 12)
        self.submit(self.one('button[type="submit"]', form))
        self.assertEqual(len(self.line_rows()), 1)
        self.fits_phone()
        self.submit(self.one('form[action="/language"] button[value="EN"]'))
        self.fits_phone()

    def test_wrong_password_then_logout(self):
        self.open('/login')
        self.one('#user').send_keys(ANA[0])
        self.one('#password').send_keys('not-her-password')
        self.submit(self.one('#login-submit'))
        self.assertTrue(self.one('#notice[role="alert"]').text.strip())
        self.assertTrue(self.find('#login'))

        self.log_in(ANA)
        self.submit(self.one('#logout'))
        self.assertTrue(self.d.current_url.endswith('/login'), self.d.current_url)
        # The session is over: the week is not shown again without a login.
        self.open('/')
        self.assertTrue(self.find('#login'))
        self.assertEqual(self.find('form.dish'), [])


if __name__ == '__main__':
    result = unittest.main(argv=[sys.argv[0], '-v'], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
