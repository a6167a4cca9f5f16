# Installation into the standard folders and the Debian package.
#
#   cmake --install <build> --prefix <folder>   installs the program
#   cd <build> && cpack -G DEB                  makes ballbox_<version>_amd64.deb
include(GNUInstallDirs)

set(BALLBOX_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BALLBOX_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)

# The Debian revision of the package: its version is the project's VERSION and this.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(BALLBOX_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# BALLBOX_RELEASE_DATE (YYYY-MM-DD) as a Debian changelog writes it, noon UTC:
# "Mon, 21 Dec 2026 12:00:00 +0000". The weekday by Sakamoto's method.
function(ballbox_changelog_date result)
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" matched "${BALLBOX_RELEASE_DATE}")
    if(NOT matched)
        message(FATAL_ERROR "BALLBOX_RELEASE_DATE '${BALLBOX_RELEASE_DATE}' is not YYYY-MM-DD")
    endif()
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2} - 1")
    math(EXPR day "${CMAKE_MATCH_3}")
    set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    list(GET month_offsets ${month} offset)
    set(weekday_year ${year})
    if(month LESS 2)
        math(EXPR weekday_year "${year} - 1")
    endif()
    math(EXPR weekday "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 \
                        + ${weekday_year} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${month} month_name)
    set(${result} "${weekday_name}, ${day} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()
ballbox_changelog_date(BALLBOX_CHANGELOG_DATE)

# The version and the date go into the manual page, the software centre's description and
# the Debian changelog; the manual page and the changelog are installed compressed.
configure_file(${BALLBOX_PACKAGING_DIR}/ballbox.1.in ${BALLBOX_GENERATED_DIR}/ballbox.1 @ONLY)
configure_file(${BALLBOX_PACKAGING_DIR}/org.example.ballbox.metainfo.xml.in
               ${BALLBOX_GENERATED_DIR}/org.example.ballbox.metainfo.xml @ONLY)
configure_file(${BALLBOX_PACKAGING_DIR}/changelog.Debian.in
               ${BALLBOX_GENERATED_DIR}/changelog.Debian @ONLY)
add_custom_command(
    OUTPUT ${BALLBOX_GENERATED_DIR}/ballbox.1.gz ${BALLBOX_GENERATED_DIR}/changelog.Debian.gz
    COMMAND gzip -9nkf ${BALLBOX_GENERATED_DIR}/ballbox.1 ${BALLBOX_GENERATED_DIR}/changelog.Debian
    DEPENDS ${BALLBOX_GENERATED_DIR}/ballbox.1 ${BALLBOX_GENERATED_DIR}/changelog.Debian
    COMMENT "Compressing the manual page and the changelog")
add_custom_target(ballbox_compressed_pages ALL
                  DEPENDS ${BALLBOX_GENERATED_DIR}/ballbox.1.gz
                          ${BALLBOX_GENERATED_DIR}/changelog.Debian.gz)

# The executable itself is installed by app/CMakeLists.txt into bin/.

# The desktop entry starts the program in the folder of the example Data.txt, so that
# "load from file" finds a file when it is started from the menu. That folder is only
# known at install time (cpack installs under /usr, a staging install elsewhere), so
# the entry is written then, straight into the destination.
install(CODE "
    set(ballbox_data_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/ballbox\")
    set(ballbox_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/ballbox.desktop\")
    message(STATUS \"Installing: \${ballbox_entry}\")
    file(READ \"${BALLBOX_PACKAGING_DIR}/ballbox.desktop.in\" ballbox_entry_text)
    string(REPLACE \"@BALLBOX_DATA_FOLDER@\" \"\${ballbox_data_folder}\" ballbox_entry_text \"\${ballbox_entry_text}\")
    file(WRITE \"\${ballbox_entry}\" \"\${ballbox_entry_text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${ballbox_entry}\")
")
install(FILES ${BALLBOX_PACKAGING_DIR}/ballbox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/examples/Data.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ballbox)
# The software centre's description of the program, named by its component id, the
# manual page, the licence and the changelog where Debian looks for them.
install(FILES ${BALLBOX_GENERATED_DIR}/org.example.ballbox.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BALLBOX_GENERATED_DIR}/ballbox.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${BALLBOX_PACKAGING_DIR}/copyright ${BALLBOX_GENERATED_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Tells Debian's package checker why the example file lies with the data.
install(FILES ${BALLBOX_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ballbox)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ballbox)
set(CPACK_PACKAGE_VENDOR "ballbox developers")
set(CPACK_PACKAGE_CONTACT "ballbox developers <ballbox@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balls falling and bouncing in a box, drawn as lit spheres")
# Debian shows each line of the long description indented by one blank: 79 columns at most.
set(CPACK_PACKAGE_DESCRIPTION
    "A small interactive desktop toy for watching balls move in a two-dimensional\n\
box. Gravity pulls the balls down, they bounce off the four walls with a loss\n\
factor and collide with each other, either by a mass-weighted exchange of\n\
speeds or by simple reversal. The balls are drawn as shaded spheres with\n\
OpenGL in a perspective view that can be turned about three axes.\n\
A control window creates balls from typed or random values, loads them from a\n\
file and changes gravity, losses and the frame rate. The motion can be paused,\n\
stepped and studied with velocity arrows, trails, a read-out and plots of\n\
energy and momentum; scenes are saved and opened as text files, and run\n\
without a screen in a batch mode. F1 lists every key and mouse action.")
set(CPACK_STRIP_FILES ON)
# The Debian package installs under /usr, its generator's default.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Linked libraries (Qt, GLVND, libEGL, FFmpeg's libavcodec, libavformat, libswscale and
# libavutil, which bring libx264 and libvpx) come from dpkg-shlibdeps. The program opens
# libGL and libGLU itself at run time, draws through Mesa's drivers (with no display
# through Mesa's EGL vendor), and uses the Tahoma font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglu1-mesa, libgl1-mesa-dri, libegl-mesa0, fonts-wine")
# A source archive (`cpack --config CPackSourceConfig.cmake`) leaves out builds and runs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build/" "/run/" "\\.swp$" "~$")
include(CPack)
