# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on (fortify, stack protector, relro, bindnow; PIE is the compiler's
# default there, and CMAKE_POSITION_INDEPENDENT_CODE asks for it elsewhere),
# for everything built: the program, the plug-in and the Windows-call layer
# that the package ships. Optimisation and debug information stay the build
# type's, and source paths stay as they are.
option(TOBRINEL_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(TOBRINEL_DPKG_BUILDFLAGS dpkg-buildflags)

function(tobrinel_dpkg_build_flags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${TOBRINEL_DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(TOBRINEL_HARDENING AND NOT TOBRINEL_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags is missing (apt-get install dpkg-dev): built without Debian's hardening flags")
elseif(TOBRINEL_HARDENING)
  tobrinel_dpkg_build_flags(CPPFLAGS preprocessorFlags)
  tobrinel_dpkg_build_flags(CXXFLAGS compilerFlags)
  tobrinel_dpkg_build_flags(LDFLAGS linkerFlags)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${preprocessorFlags};${compilerFlags}>")
  add_link_options(${linkerFlags})
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(TOBRINEL_HARDENED ON)
endif()
