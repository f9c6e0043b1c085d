# Runs in CPack's staging folder just before the Debian package is made.
# Debian keeps games in /usr/games, and every package carries its copyright
# and changelog in /usr/share/doc/<package>. The game finds its data from
# /usr/games as from /usr/bin: ../share/tolvo is /usr/share/tolvo either way.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)

file(MAKE_DIRECTORY ${usr}/games)
foreach(program tolvo tolvo-config)
  file(RENAME ${usr}/bin/${program} ${usr}/games/${program})
endforeach()
file(REMOVE_RECURSE ${usr}/bin)

# The menu entries start the programs by their full path, so they work in a
# desktop session whose PATH leaves out /usr/games.
file(GLOB entries ${usr}/share/applications/*.desktop)
foreach(entry IN LISTS entries)
  file(READ ${entry} text)
  string(REGEX REPLACE "\nExec=" "\nExec=/usr/games/" text "${text}")
  file(WRITE ${entry} "${text}")
endforeach()

set(doc ${usr}/share/doc/tolvo)
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_TOLVO_PACKAGE_FILES}/copyright DESTINATION ${doc})
execute_process(COMMAND gzip -9n -c ${CPACK_TOLVO_PACKAGE_FILES}/changelog
                OUTPUT_FILE ${doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
