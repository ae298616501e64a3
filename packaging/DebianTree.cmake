# Run by cpack on the staged tree before it packs it into the .deb: the
# tree that `cmake --install` lays out under /usr becomes Debian's.
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "The package's maintainer is unset: configure with "
    "-DTOBRINEL_PACKAGE_MAINTAINER=\"Name <address>\" (or run cpack with "
    "-D CPACK_DEBIAN_PACKAGE_MAINTAINER=...); no package is made without one.")
endif()
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})

# The size table is the conffile /etc/tobrinel/Tobrinel.ini; the link the
# plug-in reads it through names it absolutely, as links between top-level
# folders do.
file(RENAME ${usr}/etc ${root}/etc)
file(REMOVE ${usr}/lib/tobrinel/Plug_ins/Tobrinel.ini)
file(CREATE_LINK /etc/tobrinel/Tobrinel.ini ${usr}/lib/tobrinel/Plug_ins/Tobrinel.ini SYMBOLIC)

# A native package's changelog, naming the maintainer, compressed without a
# time stamp.
configure_file(${CPACK_TOBRINEL_CHANGELOG} ${CPACK_TOPLEVEL_DIRECTORY}/changelog @ONLY)
execute_process(COMMAND gzip -9n -c ${CPACK_TOPLEVEL_DIRECTORY}/changelog
  OUTPUT_FILE ${usr}/share/doc/tobrinel/changelog.gz
  COMMAND_ERROR_IS_FATAL ANY)

# Stripped as Debian strips: no debug information, no compiler notes.
set(binaries lib/tobrinel/tobrinel lib/tobrinel/libtobrinel_winapi.so lib/tobrinel/Plug_ins/Tobrinel.api)
if(EXISTS ${usr}/lib/tobrinel/tobrinel-window)
  list(APPEND binaries lib/tobrinel/tobrinel-window)
endif()
foreach(binary ${binaries})
  set(unneeded)
  if(binary MATCHES "\\.(so|api)$")
    set(unneeded --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_TOBRINEL_STRIP} --remove-section=.comment --remove-section=.note ${unneeded}
                          ${usr}/${binary}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
