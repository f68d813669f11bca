# What `cmake --install` puts in place, and the .deb that CPack makes of it.
set(ORLENZA_DATA ${CMAKE_INSTALL_DATADIR}/orlenza)

install(TARGETS orlenza orlenza-web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The booking page's service, started by systemd once its server is set.
install(FILES ${PROJECT_SOURCE_DIR}/data/orlenza-web.service DESTINATION lib/systemd/system)
# Help and tips are compiled in as well; the files let an administrator read or replace them.
file(GLOB ORLENZA_HELP_FILES ${PROJECT_SOURCE_DIR}/src/app/help/*.html)
install(FILES ${ORLENZA_HELP_FILES} DESTINATION ${ORLENZA_DATA}/help)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/tips/TipOfTheDay.txt DESTINATION ${ORLENZA_DATA})
install(FILES ${PROJECT_SOURCE_DIR}/src/floorplan/pictures/sample-floor-plan.png
        DESTINATION ${ORLENZA_DATA})

install(FILES ${PROJECT_SOURCE_DIR}/data/${ORLENZA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${ORLENZA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/orlenza.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORLENZA_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/orlenza.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ORLENZA_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenza)
set(CPACK_PACKAGE_VENDOR Orlenza)
set(CPACK_PACKAGE_CONTACT "Orlenza support <support@orlenza.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reservation book for restaurants")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps a restaurant's reservation book in an embedded SQLite file: tables allocated without double booking, the day's service, customers, reports, printing and exports. With the book on a PostgreSQL server, orlenza-web serves a page on which guests book tables.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orlenza.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The debug information stays in the build tree; the package carries the program only.
set(CPACK_STRIP_FILES ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the QSQLITE driver that opens the
# book and the platform plugins (xcb, wayland) that show the windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
# A book on a PostgreSQL server needs Qt's driver for it, and its backup pg_dump.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, postgresql-client")
include(CPack)
