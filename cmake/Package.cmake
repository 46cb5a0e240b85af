# ZEF as a desktop program: what `cmake --install` puts under the prefix, and the Debian package CPack makes
# of it (./package.sh). The installed program finds its data in ../share/zef beside its bin/ folder and keeps
# each user's databases in the user's data folder (src/platform/ProgramInfo.h), so the tree works under any
# root. The schema is compiled into the program; a user's first start copies the databases the build
# prepared (the project database with the demo fields, made from the demo data, and two empty ones).
include(GNUInstallDirs)

# The name the desktop knows the program by: its desktop entry and AppStream data are named after it.
set(ZEF_APP_ID "org.example.zef" CACHE STRING "Reverse-DNS name of the desktop entry and the AppStream data")
set(ZEF_PACKAGE_MAINTAINER "Arbeitsgruppe ZEF <zef@example.org>" CACHE STRING "Maintainer of the Debian package")
target_compile_definitions(zef PRIVATE ZEF_APP_ID="${ZEF_APP_ID}")

set(ZEF_PACKAGE_VERSION "${PROJECT_VERSION}-1")
# The date of the package's release notes (SOURCE_DATE_EPOCH, when set, makes the package reproducible).
string(TIMESTAMP ZEF_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ZEF_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(ZEF_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/zef.metainfo.xml.in ${ZEF_PACKAGING_OUT}/${ZEF_APP_ID}.metainfo.xml
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${ZEF_PACKAGING_OUT}/changelog.Debian @ONLY)
# The manual pages, English and German, name the version and the date of the release.
configure_file(${CMAKE_SOURCE_DIR}/packaging/zef.1.in ${ZEF_PACKAGING_OUT}/man/zef.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/zef.de.1.in ${ZEF_PACKAGING_OUT}/man/de/zef.1 @ONLY)
# Compressed as Debian's tools do: the most, without a time stamp.
foreach(page ${ZEF_PACKAGING_OUT}/changelog.Debian ${ZEF_PACKAGING_OUT}/man/zef.1 ${ZEF_PACKAGING_OUT}/man/de/zef.1)
  execute_process(COMMAND gzip -9nc ${page} OUTPUT_FILE ${page}.gz RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()

# Installing and packing take what is built (./package.sh builds the program first): they build nothing
# themselves, so that packing a build folder never builds its tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
# Folders as Debian has them whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(TARGETS zef RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZEF_DEMO_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/zef/demo)
install(FILES ${ZEF_PREPARED_DATABASES}/dbZEF.sqlite ${ZEF_PREPARED_DATABASES}/dbtZEF.sqlite
        ${ZEF_PREPARED_DATABASES}/dbBI.sqlite DESTINATION ${CMAKE_INSTALL_DATADIR}/zef/databases)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zef.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${ZEF_APP_ID}.desktop)
install(FILES ${ZEF_PACKAGING_OUT}/${ZEF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/src/mainwindow/zef.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ZEF_PACKAGING_OUT}/man/zef.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZEF_PACKAGING_OUT}/man/de/zef.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZEF_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zef)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zef)
set(CPACK_PACKAGE_VENDOR "Arbeitsgruppe ZEF")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Planung im Plenterwald und in Überführungsbeständen")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ZEF liest die wiederholten Baumaufnahmen einer Versuchsfläche und leitet daraus\n"
    "Bestandestabellen, Zuwächse, Höhenkurven, Volumen und eine Strukturanalyse ab.\n"
    "Es passt eine Zieldurchmesserverteilung an und plant die Nutzung je\n"
    "Prognoseperiode auf einen Zieldurchmesser und einen Zielvorrat hin. Zwei\n"
    "Demofelder mit echten Daten liegen bei; die Daten jedes Benutzers liegen in\n"
    "seinem eigenen Datenordner (~/.local/share/zef).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEF_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries' packages, read from the program by dpkg-shlibdeps (package dpkg-dev). Qt's German
# translations, which Qt's own dialogs use, are data that no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)
