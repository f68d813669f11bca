# The booking page in headless Chromium, against orlenza-web on throwaway books of the test
# server. Included from tests/CMakeLists.txt.
if(TARGET orlenza-web)
  # Debian's Selenium is installed for the system's Python, which another python3 first on the
  # PATH (pyenv, a virtual environment) would not see.
  find_program(ORLENZA_BROWSER_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT ORLENZA_BROWSER_PYTHON)
    set(ORLENZA_BROWSER_PYTHON python3)
  endif()
  add_test(NAME web_browser
    COMMAND ${ORLENZA_BROWSER_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web/browser/test_booking_page.py
            $<TARGET_FILE:orlenza-web> $<TARGET_FILE:orlenza_webbook>)
  set_tests_properties(web_browser PROPERTIES
    ENVIRONMENT "ORLENZA_TEST_SERVER=${TEST_SERVER};LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen"
    FIXTURES_REQUIRED server
    TIMEOUT 300)
endif()
