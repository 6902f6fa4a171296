# Debian's hardening flags on every target, the package's executables among them: what
# dpkg-buildflags gives with hardening=+all beyond what it gives with hardening=-all (fortified
# functions, stack protector, format checks, read-only relocations bound at start), and PIE.
# A sanitizer build goes without them: the fortified functions hide calls from the sanitizers.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(QUORLAN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# The flags of one dpkg-buildflags variable that hardening adds.
function(quorlan_hardening_flags variable out)
  foreach(setting plus minus)
    set(feature "hardening=+all")
    if(setting STREQUAL "minus")
      set(feature "hardening=-all")
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${feature}
              ${QUORLAN_DPKG_BUILDFLAGS} --get ${variable}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${setting} UNIX_COMMAND "${flags}")
  endforeach()
  if(minus)
    list(REMOVE_ITEM plus ${minus})
  endif()
  set(${out} ${plus} PARENT_SCOPE)
endfunction()

if(NOT QUORLAN_SANITIZE)
  quorlan_hardening_flags(CPPFLAGS QUORLAN_HARDENING_CPPFLAGS)
  quorlan_hardening_flags(CXXFLAGS QUORLAN_HARDENING_CXXFLAGS)
  quorlan_hardening_flags(LDFLAGS QUORLAN_HARDENING_LDFLAGS)
  # Fortified functions need an optimised build; glibc warns (an error here) without one.
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${QUORLAN_HARDENING_CPPFLAGS}>"
    ${QUORLAN_HARDENING_CXXFLAGS})
  add_link_options(${QUORLAN_HARDENING_LDFLAGS})
endif()
