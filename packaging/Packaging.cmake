# Installation into the standard folders and the Debian package.
#
#   cmake --install <build> --prefix <folder>   installs the program
#   cd <build> && cpack -G DEB                  makes ballbox_<version>_amd64.deb
include(GNUInstallDirs)

set(BALLBOX_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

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
# The software centre's description of the program, named by its component id, and the
# manual page.
install(FILES ${BALLBOX_PACKAGING_DIR}/org.example.ballbox.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BALLBOX_PACKAGING_DIR}/ballbox.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ballbox)
set(CPACK_PACKAGE_VENDOR "ballbox developers")
set(CPACK_PACKAGE_CONTACT "ballbox developers <ballbox@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balls falling and bouncing in a box, drawn as lit spheres")
set(CPACK_PACKAGE_DESCRIPTION
    "A small interactive desktop toy for watching balls move in a two-dimensional box.\n\
Gravity pulls the balls down, they bounce off the four walls with a loss factor and\n\
collide with each other, either by a mass-weighted exchange of speeds or by simple\n\
reversal. The balls are drawn as shaded spheres with OpenGL in a perspective view that\n\
can be turned about three axes. A control window creates balls from typed or random\n\
values, loads them from a text file, and changes gravity, losses and the frame rate.")
set(CPACK_STRIP_FILES ON)
# The Debian package installs under /usr, its generator's default.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Linked libraries (Qt, GLVND) come from dpkg-shlibdeps. The program opens libGL and
# libGLU itself at run time, draws through Mesa's drivers, and uses the Tahoma font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglu1-mesa, libgl1-mesa-dri, fonts-wine")
# A source archive (`cpack --config CPackSourceConfig.cmake`) leaves out builds and runs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build/" "/run/" "\\.swp$" "~$")
include(CPack)
