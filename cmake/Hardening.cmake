# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Debian's hardening flags (fortified functions, stack protector, read-only
# relocations, immediate binding) for the optimised builds, which the package
# is made from. They are what dpkg-buildflags adds with every hardening feature
# on, beyond what it gives with none, so its other choices (optimisation,
# debug info, file prefix maps) stay with this build's own settings.
option(TAVO_HARDENING "Debian's hardening flags in optimised builds" ON)

function(tavo_hardening_flags variable out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE with OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE with_result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=-all
                            ${DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE without OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE without_result)
    if(NOT with_result EQUAL 0 OR NOT without_result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
    endif()
    separate_arguments(with UNIX_COMMAND "${with}")
    separate_arguments(without UNIX_COMMAND "${without}")
    list(REMOVE_ITEM with ${without})
    set(${out} ${with} PARENT_SCOPE)
endfunction()

if(TAVO_HARDENING AND NOT TAVO_FUZZ AND NOT MSVC)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        tavo_hardening_flags(CPPFLAGS hardening_cppflags)
        tavo_hardening_flags(CXXFLAGS hardening_cxxflags)
        tavo_hardening_flags(LDFLAGS hardening_ldflags)
        # Fortified functions need optimisation; a debug build would only warn.
        set(optimised $<NOT:$<CONFIG:Debug>>)
        add_compile_options("$<${optimised}:${hardening_cppflags};${hardening_cxxflags}>")
        add_link_options("$<${optimised}:${hardening_ldflags}>")
        list(JOIN hardening_cppflags " " shown)
        foreach(flags IN ITEMS hardening_cxxflags hardening_ldflags)
            list(JOIN ${flags} " " joined)
            string(APPEND shown " ${joined}")
        endforeach()
        message(STATUS "Hardening flags for optimised builds: ${shown}")
    else()
        message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    endif()
endif()
