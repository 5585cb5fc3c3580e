# The .deb: `cmake --build build --target package`. Dependencies come from dpkg-shlibdeps,
# the version from project().
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME luckydraw)
set(CPACK_PACKAGE_VENDOR "翠鸮软件工作室")
set(CPACK_PACKAGE_CONTACT "翠鸮软件工作室 <support@cuixiao-studio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen prize draw for company parties")
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "翠鸮抽奖系统 is a prize draw for year-end parties, run by an operator on a
computer wired to a projector. Five large labels roll ticket numbers or names
and stop on five winners drawn without repetition; the winners fill the prize
board, which can be saved as a text file, a screenshot and a spreadsheet.

Installed, the program keeps each user's settings, lists and layouts in
~/.local/share/luckydraw.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese text needs a font with real bold faces; without it the screen is unreadable.
# The sound library is loaded at run time, out of dpkg-shlibdeps' sight; SDL_TLSCleanup came
# with SDL 2.0.16. So are libzip and libxlsxwriter: the packages that hold the very files the
# program opens, at least the version built against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, libsdl2-mixer-2.0-0 (>= 2.0.4), libsdl2-2.0-0 (>= 2.0.16)")
foreach(library ZIP XLSXWRITER)
    get_filename_component(folder ${${library}_LIBRARY} DIRECTORY)
    file(REAL_PATH ${folder}/${${library}_SONAME} file)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
        set(package ${CMAKE_MATCH_1})
        execute_process(COMMAND dpkg-query -W "-f=\${source:Upstream-Version}" ${package}
                        OUTPUT_VARIABLE version ERROR_QUIET)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${package} (>= ${version})")
    else()
        message(WARNING "no package holds ${file}: the .deb will not depend on it")
    endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
