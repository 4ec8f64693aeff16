# The Debian package: `cmake --build build --target package` (or `make package`) gives
# tavlin_<version>_<arch>.deb with the files of the installation under the prefix /usr.

# The package's description is the AppStream summary and description, wrapped for the
# control file's 80-column lines.
file(READ io.github.tavlin.Tavlin.metainfo.xml.in _metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${_metainfo}")
set(_summary "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "<p>[^<]*</p>" _paragraphs "${_metainfo}")
if(_summary STREQUAL "" OR NOT _paragraphs)
    message(FATAL_ERROR "The AppStream metainfo has no summary or description paragraphs")
endif()
set(_description "")
foreach(_paragraph IN LISTS _paragraphs)
    string(REGEX REPLACE "</?p>" "" _paragraph "${_paragraph}")
    string(STRIP "${_paragraph}" _paragraph)
    string(REGEX REPLACE "[ \t\r\n]+" ";" _words "${_paragraph}")
    if(NOT _description STREQUAL "")
        string(APPEND _description "\n\n")
    endif()
    set(_line "")
    foreach(_word IN LISTS _words)
        string(LENGTH "${_line} ${_word}" _length)
        if(_line STREQUAL "")
            set(_line "${_word}")
        elseif(_length GREATER 72)
            string(APPEND _description "${_line}\n")
            set(_line "${_word}")
        else()
            string(APPEND _line " ${_word}")
        endif()
    endforeach()
    string(APPEND _description "${_line}")
endforeach()

# The release date in the form that a Debian changelog wants ("Sun, 13 Dec 2026 00:00:00 +0000").
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${TAVLIN_RELEASE_DATE}")
if(NOT CMAKE_MATCH_0)
    message(FATAL_ERROR "TAVLIN_RELEASE_DATE is no date of the form YYYY-MM-DD")
endif()
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
set(_day_text "${CMAKE_MATCH_3}")
math(EXPR _day "${CMAKE_MATCH_3}")
# Day of the week by Sakamoto's method, 0 for Sunday.
set(_month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR _index "${_month} - 1")
list(GET _month_offsets ${_index} _offset)
set(_y ${_year})
if(_month LESS 3)
    math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400 + ${_offset} + ${_day}) % 7")
set(_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday_name)
list(GET _months ${_index} _month_name)
set(TAVLIN_RELEASE_DATE_RFC2822
    "${_weekday_name}, ${_day_text} ${_month_name} ${_year} 00:00:00 +0000")

# A native package's changelog, compressed as the manual page is.
configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
    VERBATIM)
add_custom_target(tavlin_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${TAVLIN_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlin)
set(CPACK_PACKAGE_VENDOR "${TAVLIN_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${TAVLIN_MAKER_NAME} <${TAVLIN_MAKER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${_summary}")
set(CPACK_PACKAGE_DESCRIPTION "${_description}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies as dpkg-shlibdeps finds them from the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
