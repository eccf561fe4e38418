# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads the release notes in NEWS: each version with its date and the changes
# users see, newest first. The newest must be the project version, so a new
# version never ships without its notes. The AppStream release list and the
# Debian changelog are made from what this reads:
#   TAVO_RELEASES                 versions, newest first
#   TAVO_RELEASE_DATE_<version>   its date, YYYY-MM-DD
#   TAVO_RELEASE_NOTES_<version>  its changes as NEWS has them: lines of an item
#                                 after "- ", continued after two blanks
#   TAVO_COPYRIGHT_YEARS          "2026" or "2026-2028"
set(TAVO_NEWS_FILE ${PROJECT_SOURCE_DIR}/NEWS)
# The package's changelog indents items by two more columns; Debian's
# checker wants its lines within 80.
set(TAVO_NEWS_WIDTH 78)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVO_NEWS_FILE})

function(tavo_read_release_notes)
    file(READ ${TAVO_NEWS_FILE} news)
    # Lines become list elements: what a CMake list would take for its own
    # syntax is set aside first.
    string(REPLACE ";" "<tavo-semicolon>" news "${news}")
    string(REPLACE "[" "<tavo-open>" news "${news}")
    string(REPLACE "]" "<tavo-close>" news "${news}")
    string(REPLACE "\n" ";" lines "${news}")
    set(releases)
    set(version)
    set(notes)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REPLACE "<tavo-semicolon>" ";" line "${line}")
        string(REPLACE "<tavo-open>" "[" line "${line}")
        string(REPLACE "<tavo-close>" "]" line "${line}")
        string(LENGTH "${line}" width)
        if(width GREATER TAVO_NEWS_WIDTH)
            message(FATAL_ERROR "NEWS:${number} is longer than ${TAVO_NEWS_WIDTH} characters")
        endif()
        if(line MATCHES "^Version ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            if(version)
                set(TAVO_RELEASE_NOTES_${version} "${notes}" PARENT_SCOPE)
            endif()
            set(version ${CMAKE_MATCH_1})
            list(APPEND releases ${version})
            set(TAVO_RELEASE_DATE_${version} ${CMAKE_MATCH_2} PARENT_SCOPE)
            set(notes)
        elseif(line MATCHES "^Version")
            message(FATAL_ERROR "NEWS:${number}: a version heading reads \"Version X.Y.Z (YYYY-MM-DD)\"")
        elseif(version AND (line MATCHES "^- [^ ]" OR (line MATCHES "^  [^ ]" AND NOT "${notes}" STREQUAL "")))
            if(NOT "${notes}" STREQUAL "")
                string(APPEND notes "\n")
            endif()
            string(APPEND notes "${line}")
        elseif(version AND NOT line MATCHES "^(-+)?$")
            message(FATAL_ERROR "NEWS:${number}: a change begins with \"- \" and goes on after two blanks")
        endif()
    endforeach()
    if(version)
        set(TAVO_RELEASE_NOTES_${version} "${notes}" PARENT_SCOPE)
    endif()
    set(TAVO_RELEASES ${releases} PARENT_SCOPE)
endfunction()

tavo_read_release_notes()
list(GET TAVO_RELEASES 0 newest_release)
if(NOT newest_release STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "NEWS begins with version ${newest_release}, the project is ${PROJECT_VERSION}: "
                        "add the release notes of ${PROJECT_VERSION} at the top of NEWS")
endif()
foreach(release IN LISTS TAVO_RELEASES)
    if("${TAVO_RELEASE_NOTES_${release}}" STREQUAL "")
        message(FATAL_ERROR "NEWS names no change for version ${release}")
    endif()
endforeach()

list(GET TAVO_RELEASES -1 oldest_release)
string(SUBSTRING "${TAVO_RELEASE_DATE_${oldest_release}}" 0 4 first_year)
string(SUBSTRING "${TAVO_RELEASE_DATE_${newest_release}}" 0 4 last_year)
if(first_year STREQUAL last_year)
    set(TAVO_COPYRIGHT_YEARS ${first_year})
else()
    set(TAVO_COPYRIGHT_YEARS ${first_year}-${last_year})
endif()
