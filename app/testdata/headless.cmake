# Included by the host's test scripts: the environment of a user without a desktop session (no
# display, no Qt platform chosen), a new home folder HOME_DIR for the data and settings, and the
# first administrator of a new database.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
set(ENV{XDG_DATA_HOME} "${HOME_DIR}")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}")
set(ENV{KOVI_ADMIN_USER} admin)
set(ENV{KOVI_ADMIN_PASSWORD} clave-de-prueba)
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
