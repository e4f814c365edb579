# Run by CPack on the files staged for the Debian package, before it packs them: Debian keeps
# the programs of the games section in /usr/games. The content stays in /usr/share/giftfall,
# which the game finds as ../share/giftfall from there as from /usr/bin.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT EXISTS "${staged}/bin/giftfall")
  message(FATAL_ERROR "no usr/bin/giftfall staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/giftfall" "${staged}/games/giftfall")
file(GLOB left "${staged}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${staged}/bin")
endif()
