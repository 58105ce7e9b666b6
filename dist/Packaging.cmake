# The Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME k352)
set(CPACK_PACKAGE_VENDOR "k352_4")
set(CPACK_PACKAGE_CONTACT "k352_4 developers <k352-4@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program and noise monitor of the kavor 352-4 sound level meter")
# Debian's description: CPack puts the summary first and leads every line of this text with a space
# (an empty line between paragraphs).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "k352 shows the meter's display live, presses its keys, records the live level
into a chart, downloads the data logger's data sets and the stored single
values, and keeps, prints and exports them.

Long-term noise monitoring records the level for days or months into a folder
of CSV files with the period and day figures an assessment needs (Leq, L10,
L90, Lday, Levening, Lnight, Lden), warnings and alarms, and publishes them to
an MQTT broker, with discovery for Home Assistant. k352-cli drives the meter
from scripts and runs the monitor unattended as the systemd service
k352-monitor@NAME; k352-sim is a simulated meter.")
# One version everywhere: the project's, also the package's (CPack would drop its fourth part).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugins are not a linked library, so the dependency scan cannot find them;
# adduser makes the monitoring service's system user.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/dist/debian/postinst;${CMAKE_SOURCE_DIR}/dist/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/k352-4/k352_4")
set(CPACK_STRIP_FILES ON)
include(CPack)
