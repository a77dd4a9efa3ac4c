# Install rules and the Debian package. Everything lands in the standard
# places of GNUInstallDirs; the program finds its viewer module and its help
# file relative to its own folder (QUELLIX_PLUGIN_RELDIR, QUELLIX_DATA_RELDIR),
# so an install under any prefix, or moved with DESTDIR, works.
set(QUELLIX_APP_ID org.brelvo.Quellix)
set(res ${CMAKE_SOURCE_DIR}/resources)
set(gen ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${gen})

install(TARGETS quellix quellix-pack quellix-chart RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The viewer module installs itself (viewer/CMakeLists.txt) into
# ${CMAKE_INSTALL_LIBDIR}/quellix/plugins (a private folder, so no ldconfig),
# the help file (resources/help/) into
# ${CMAKE_INSTALL_DATADIR}/quellix.

install(FILES ${res}/${QUELLIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The release's version and date come from the changelog's newest entry; the
# project version must be the same.
file(STRINGS ${res}/debian/changelog changelog_head LIMIT_COUNT 1)
file(STRINGS ${res}/debian/changelog changelog_date REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quellix \\(([^)]+)\\)"
   OR NOT changelog_date MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "resources/debian/changelog: no version or date in its newest entry")
endif()
string(REGEX MATCH "^quellix \\(([^)]+)\\)" _ "${changelog_head}")
set(changelog_version ${CMAKE_MATCH_1})
string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) " _ "${changelog_date}")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(QUELLIX_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND QUELLIX_MONTHS ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "resources/debian/changelog: unknown month ${CMAKE_MATCH_2}")
endif()
if(NOT changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "resources/debian/changelog names version ${changelog_version}, "
                      "the project ${PROJECT_VERSION}: make them the same")
endif()
math(EXPR month "${month} + 1")
string(LENGTH "${day}" n)
if(n EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(QUELLIX_RELEASE_DATE ${year}-${month}-${day})
configure_file(${res}/${QUELLIX_APP_ID}.metainfo.xml.in ${gen}/${QUELLIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${gen}/${QUELLIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the SVG as the scalable one, PNG sizes rendered from it at build time.
set(icon_sizes 16 32 48 64 128 256)
add_executable(svg2png ${res}/svg2png.cpp)
target_link_libraries(svg2png PRIVATE Qt6::Gui Qt6::Svg)
set(icon_pngs)
foreach(s IN LISTS icon_sizes)
  list(APPEND icon_pngs ${gen}/icons/${s}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/icons
  COMMAND svg2png ${res}/quellix.svg ${gen}/icons ${icon_sizes}
  DEPENDS svg2png ${res}/quellix.svg
  COMMENT "Rendering the icon sizes"
  VERBATIM)
foreach(s IN LISTS icon_sizes)
  install(FILES ${gen}/icons/${s}.png RENAME ${QUELLIX_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
install(FILES ${res}/quellix.svg RENAME ${QUELLIX_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages: the program's is written; the tools' come from their --help.
set(QUELLIX_HELP_FILE ${CMAKE_INSTALL_FULL_DATADIR}/quellix/quellix.chm)
configure_file(${res}/man/quellix.1 ${gen}/man/quellix.1 @ONLY)
set(man_pages ${gen}/man/quellix.1.gz)
add_custom_command(OUTPUT ${gen}/man/quellix.1.gz
  COMMAND gzip -9nf ${gen}/man/quellix.1 -c > ${gen}/man/quellix.1.gz
  DEPENDS ${gen}/man/quellix.1
  VERBATIM)
find_program(HELP2MAN help2man)
foreach(t quellix-pack quellix-chart)
  if(t STREQUAL quellix-pack)
    set(what "make, unpack, list and check Quellix web packs")
  else()
    set(what "draw a biorhythm chart to a picture file")
  endif()
  if(HELP2MAN)
    add_custom_command(OUTPUT ${gen}/man/${t}.1.gz
      COMMAND ${HELP2MAN} -N --no-discard-stderr --version-string=${PROJECT_VERSION}
              --name=${what} --output=${gen}/man/${t}.1 $<TARGET_FILE:${t}>
      # The list of cycle numbers under --cycles starts a line of its own.
      COMMAND sed -i "s/^0 Physical,/.br\\n&/" ${gen}/man/${t}.1
      COMMAND gzip -9nf ${gen}/man/${t}.1
      DEPENDS ${t}
      COMMENT "Manual page of ${t}"
      VERBATIM)
    list(APPEND man_pages ${gen}/man/${t}.1.gz)
  else()
    message(WARNING "help2man not found: the tools' manual pages are not made")
  endif()
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian's documentation folder: copyright and the compressed changelog.
add_custom_command(OUTPUT ${gen}/changelog.gz
  COMMAND gzip -9n -c ${res}/debian/changelog > ${gen}/changelog.gz
  DEPENDS ${res}/debian/changelog
  VERBATIM)
install(FILES ${res}/debian/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quellix)
add_custom_target(quellix_install_files ALL DEPENDS ${icon_pngs} ${man_pages} ${gen}/changelog.gz)

# cpack -G DEB (scripts/package): dependencies come from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellix)
set(CPACK_PACKAGE_VENDOR Brelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "biorhythm chart for the desktop")
# The package installs under the prefix the build was made for (scripts/package
# configures /usr), so that the manual pages name the paths it installs.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quellix developers <quellix@brelvo.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quellix.brelvo.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Used at run time, so not seen in the binaries: the fonts the windows ask
# for. The web engine's helper process (libqt6webenginecore6-bin) comes with
# the engine library's own dependencies from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
# The desktop's own file dialog (through the portal, or GTK's); without
# either the program uses Qt's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-xdgdesktopportal-platformtheme | qt6-gtk-platformtheme, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quellix draws a person's biorhythms: seven sine cycles of 23 to 53 days over
a window of 10 to 60 days around a start date, with a day grid, a band on
the start date, diamonds where a cycle crosses zero, and a legend.

The package also holds quellix-chart, which draws the chart to a PNG, BMP,
JPG, SVG or PDF file, and quellix-pack, which makes and reads the program's
compressed web packs.")
include(CPack)
