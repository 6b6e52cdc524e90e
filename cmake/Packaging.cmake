# What an installation carries beside the programs (the user guide, the man
# pages, the icons and the AppStream metadata) and the Debian package that
# CPack makes of it.
#
# The build tree holds the guide and the man pages where an installation puts
# them, under share/, so that a program started from the build tree finds
# them the same way as an installed one does.

include(GNUInstallDirs)

set(SKERRIT_GUIDE_NAME skerrit.html)
set(SKERRIT_GUIDE_INSTALLED "${CMAKE_INSTALL_FULL_DOCDIR}/${SKERRIT_GUIDE_NAME}")
set(skerrit_build_guide_dir "${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
set(skerrit_build_man1_dir "${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_DATAROOTDIR}/man/man1")

if(TARGET skerrit OR TARGET skerrit-convert)
  configure_file("${PROJECT_SOURCE_DIR}/docs/guide/${SKERRIT_GUIDE_NAME}"
                 "${skerrit_build_guide_dir}/${SKERRIT_GUIDE_NAME}" COPYONLY)
  install(FILES "${PROJECT_SOURCE_DIR}/docs/guide/${SKERRIT_GUIDE_NAME}"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  # The guide registered with the desktop's documentation browsers.
  configure_file("${PROJECT_SOURCE_DIR}/res/package/doc-base.in"
                 "${PROJECT_BINARY_DIR}/generated/doc-base/skerrit" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/generated/doc-base/skerrit"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc-base")
endif()

# Man pages are installed compressed, as Debian keeps them; the build tree
# keeps them plain for `man -l`.
find_program(SKERRIT_GZIP gzip REQUIRED)
set(skerrit_man_pages)
function(skerrit_install_man_page page)
  set(plain "${skerrit_build_man1_dir}/${page}")
  add_custom_command(
    OUTPUT "${plain}.gz"
    COMMAND "${SKERRIT_GZIP}" -9 -n -f -k "${plain}"
    DEPENDS "${plain}"
    VERBATIM)
  install(FILES "${plain}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  set(skerrit_man_pages ${skerrit_man_pages} "${plain}.gz" PARENT_SCOPE)
endfunction()

if(TARGET skerrit)
  configure_file("${PROJECT_SOURCE_DIR}/docs/man/skerrit.1.in" "${skerrit_build_man1_dir}/skerrit.1"
                 @ONLY)
  skerrit_install_man_page(skerrit.1)

  # The desktop entry itself is installed with the program.
  install(FILES "${PROJECT_SOURCE_DIR}/res/icons/skerrit.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  foreach(size 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/res/icons/skerrit_${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME skerrit.png)
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/res/dk.skerrit.Skerrit.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
endif()

# The command-line programs' pages are written by hand; a test holds each to
# its program's --help.
foreach(program skerrit-convert skerrit-lattice skerrit-gps)
  if(TARGET ${program})
    configure_file("${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in"
                   "${skerrit_build_man1_dir}/${program}.1" @ONLY)
    skerrit_install_man_page(${program}.1)
  endif()
endforeach()

if(skerrit_man_pages)
  add_custom_target(skerrit_man_pages ALL DEPENDS ${skerrit_man_pages})
endif()

# The Debian changelog and the machine-readable copyright file, where Debian
# keeps them; the changelog's newest entry is the package's version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(skerrit_package_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(STRINGS "${PROJECT_SOURCE_DIR}/res/package/changelog" skerrit_changelog_top LIMIT_COUNT 1)
if(NOT skerrit_changelog_top MATCHES "^skerrit \\(${skerrit_package_version}\\) ")
  message(FATAL_ERROR "res/package/changelog does not begin with an entry for version "
                      "${skerrit_package_version}: add one")
endif()
set(skerrit_changelog "${skerrit_build_guide_dir}/changelog.Debian.gz")
file(MAKE_DIRECTORY "${skerrit_build_guide_dir}")
add_custom_command(
  OUTPUT "${skerrit_changelog}"
  COMMAND "${SKERRIT_GZIP}" -9 -n -c "${PROJECT_SOURCE_DIR}/res/package/changelog" >
          "${skerrit_changelog}"
  DEPENDS "${PROJECT_SOURCE_DIR}/res/package/changelog"
  VERBATIM)
add_custom_target(skerrit_changelog ALL DEPENDS "${skerrit_changelog}")
install(FILES "${skerrit_changelog}" "${PROJECT_SOURCE_DIR}/res/package/copyright"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The one lintian tag that does not apply to a package outside Debian's
# archive, with the reason.
install(FILES "${PROJECT_SOURCE_DIR}/res/package/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME skerrit)

# Everything that `cmake --install` puts in place, for a build of that alone
# (./dev.sh run and package).
add_custom_target(skerrit_installed)
foreach(target skerrit skerrit-convert skerrit-lattice skerrit-gps skerrit_man_pages
               skerrit_changelog)
  if(TARGET ${target})
    add_dependencies(skerrit_installed ${target})
  endif()
endforeach()

# Each page renders without a single warning from groff.
find_program(SKERRIT_GROFF groff)
if(SKERRIT_BUILD_TESTS AND SKERRIT_GROFF)
  foreach(page IN LISTS skerrit_man_pages)
    get_filename_component(name "${page}" NAME_WLE)
    string(REGEX REPLACE "\\.gz$" "" plain "${page}")
    add_test(NAME "man_page_renders.${name}"
             COMMAND "${SKERRIT_GROFF}" -man -ww -z -rLL=80n "${plain}")
    set_tests_properties("man_page_renders.${name}" PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  endforeach()
endif()

# The Debian package: ./dev.sh package, or cpack in the package preset's tree
# (build-package/, installed under /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skerrit)
set(CPACK_PACKAGE_VENDOR "Skerrit-udviklerne")
set(CPACK_PACKAGE_CONTACT "Skerrit-udviklerne <udviklere@skerrit.dk>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert between positions and Decca Navigator readings")
# The extended description, in lines short enough for the package tools.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Skerrit converts between a geographic position and the readings of the\n"
  "red, green and purple patterns of the Decca Navigator chains 7B, 10B, 0A\n"
  "and 9B, in both directions: a fix from two or three readings, with its\n"
  "95 % error, or the readings of a position. The dialog is in Danish;\n"
  "skerrit-convert does the same for a whole CSV file of marks, and\n"
  "skerrit-lattice writes a chain's lattice of lane lines as a GeoJSON,\n"
  "KML or GPX layer for chart software; skerrit-gps writes the boat's GPS\n"
  "position, read from gpsd, as the chain's readings, one CSV row a report.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")  # all four parts, 1.1.0.1
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's libqt6gui6, a dependency by shlibdeps, carries the X11 platform
# plugin: the dialog needs nothing beyond the libraries it links.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The coast of the lattice picture, the high resolution (about 200 m of
# detail) before the low one's files; without either the picture has none.
# Qt's translations, for its own dialogs (the file choosers) in the user's
# language; without them they speak English, the program's texts Danish.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gmt-gshhg-high | gmt-gshhg-low, qt6-translations-l10n")
# gpsd, which reads the boat's GPS receiver for skerrit-gps, on this machine
# or another of the boat's.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd")
include(CPack)
