# The compiler and linker flags that Debian builds its packages with, from dpkg-buildflags, with
# every hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all unless the environment
# says otherwise): fortified libc functions, the strong stack protector, format checks, and
# relocations made read-only and bound at start. The environment's DEB_BUILD_OPTIONS and
# DEB_<FLAGS>_APPEND work as in a package build. Without dpkg-buildflags (not a Debian host)
# the build goes on with the compiler's own defaults.
find_program(TAVLIN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TAVLIN_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: building without Debian's build flags")
    return()
endif()

set(_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
if(_maint_options STREQUAL "")
    set(_maint_options "hardening=+all")
endif()
# From the source folder, which -ffile-prefix-map then maps to ".".
foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${_maint_options}"
                ${TAVLIN_DPKG_BUILDFLAGS} --get ${_kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE _debian_${_kind}
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${_kind} failed (${_result})")
    endif()
endforeach()

string(APPEND CMAKE_CXX_FLAGS " ${_debian_CPPFLAGS} ${_debian_CXXFLAGS}")
foreach(_kind EXE SHARED MODULE)
    string(APPEND CMAKE_${_kind}_LINKER_FLAGS " ${_debian_LDFLAGS}")
endforeach()
message(STATUS "Debian build flags: ${_debian_CPPFLAGS} ${_debian_CXXFLAGS} ${_debian_LDFLAGS}")
