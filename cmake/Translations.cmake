# The interface translations. Their sources are the Qt Linguist catalogues in resources/i18n/
# (refreshed from the code with resources/i18n/updatecatalogues.py, which keeps what is
# already translated); lrelease compiles them at build time and the desktop program embeds
# the results as ":/i18n/kestrine_<language>.qm". The resource is compiled into the
# executable itself, so it registers when the program starts without Q_INIT_RESOURCE.
# lrelease comes with Debian's qt6-l10n-tools (listed in scripts/packages).

find_program(KS_LRELEASE NAMES lrelease lrelease-qt6
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
    DOC "Qt's lrelease, which compiles the translation catalogues")
if(NOT KS_LRELEASE)
    message(FATAL_ERROR
        "Qt's lrelease was not found. Install qt6-l10n-tools (scripts/setup does) or set "
        "KS_LRELEASE to the lrelease program.")
endif()

set(KS_TRANSLATIONS_DIR "${CMAKE_BINARY_DIR}/i18n")
set(ks_translation_languages es en)
set(ks_translation_qms)
set(ks_translation_entries)
foreach(language IN LISTS ks_translation_languages)
    set(ts "${CMAKE_SOURCE_DIR}/resources/i18n/kestrine_${language}.ts")
    set(qm "${KS_TRANSLATIONS_DIR}/kestrine_${language}.qm")
    # Texts still marked unfinished stay out of the catalogue, so they show in English.
    add_custom_command(OUTPUT "${qm}"
        COMMAND "${KS_LRELEASE}" -silent -nounfinished "${ts}" -qm "${qm}"
        DEPENDS "${ts}"
        COMMENT "Compiling the translation catalogue kestrine_${language}.qm"
        VERBATIM)
    list(APPEND ks_translation_qms "${qm}")
    string(APPEND ks_translation_entries "        <file>kestrine_${language}.qm</file>\n")
endforeach()

set(ks_translations_qrc "${KS_TRANSLATIONS_DIR}/translations.qrc")
set(ks_translations_cpp "${KS_TRANSLATIONS_DIR}/qrc_kestrine_translations.cpp")
file(CONFIGURE OUTPUT "${ks_translations_qrc}" CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
    <qresource prefix=\"/i18n\">
${ks_translation_entries}    </qresource>
</RCC>
")

add_custom_command(OUTPUT "${ks_translations_cpp}"
    COMMAND Qt6::rcc --name kestrine_translations --output "${ks_translations_cpp}"
            "${ks_translations_qrc}"
    DEPENDS ${ks_translation_qms} "${ks_translations_qrc}" Qt6::rcc
    COMMENT "Compiling the translation catalogues into a resource"
    VERBATIM)
add_custom_target(ks_translations DEPENDS ${ks_translation_qms})

set_source_files_properties("${ks_translations_cpp}" PROPERTIES
    GENERATED TRUE SKIP_AUTOGEN TRUE SKIP_PRECOMPILE_HEADERS TRUE
    SKIP_UNITY_BUILD_INCLUSION TRUE)
target_sources(Kestrine PRIVATE "${ks_translations_cpp}")

# The frame's tests read the compiled catalogues from the build folder. Their target is made
# later, in tests/, so the link is made once the whole tree has been read.
function(ks_translations_for_tests)
    if(TARGET ks_desktop_frame_tests)
        add_dependencies(ks_desktop_frame_tests ks_translations)
        target_compile_definitions(ks_desktop_frame_tests PRIVATE
            KS_TRANSLATIONS_DIR="${KS_TRANSLATIONS_DIR}")
    endif()
    # The window in Spanish: only its own file is told where the catalogues are, so the other
    # window tests' objects stay the same from one checkout to the next.
    if(TARGET ks_desktop_mainwindow_tests)
        add_dependencies(ks_desktop_mainwindow_tests ks_translations)
        set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/desktop/mainwindow/spanishwindow_test.cpp"
            DIRECTORY "${CMAKE_SOURCE_DIR}/tests"
            APPEND PROPERTY COMPILE_DEFINITIONS KS_TRANSLATIONS_DIR="${KS_TRANSLATIONS_DIR}")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL ks_translations_for_tests)
