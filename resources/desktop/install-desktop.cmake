# Installs the desktop entry together with the session-bus service file that
# makes its DBusActivatable=true hold: one never goes without the other. Run
# at install time, so that both name the program where it is installed.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(CORVANTA_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CORVANTA_BINDIR}/corvanta")
configure_file("${CORVANTA_DESKTOP_SOURCE}/com.corvanta.app.desktop.in"
               "${prefix}/${CORVANTA_DATADIR}/applications/com.corvanta.app.desktop" @ONLY)
configure_file("${CORVANTA_DESKTOP_SOURCE}/com.corvanta.app.service.in"
               "${prefix}/${CORVANTA_DATADIR}/dbus-1/services/com.corvanta.app.service" @ONLY)
message(STATUS "Installing: ${prefix}/${CORVANTA_DATADIR}/applications/com.corvanta.app.desktop")
message(STATUS "Installing: ${prefix}/${CORVANTA_DATADIR}/dbus-1/services/com.corvanta.app.service")
