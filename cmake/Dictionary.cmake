# The spell checker's English word list. It is made at build time from the system's word
# list (Debian's wamerican-huge, listed in scripts/packages) and compiled into the text
# services as the resource ":/dictionaries/en_US.txt". The resource is registered under the
# name "kestrine_dictionaries"; the code that reads it calls Q_INIT_RESOURCE with that name,
# which keeps it in programs that link the static shared library.

find_file(KS_WORD_LIST_SOURCE
    NAMES american-english-huge american-english-insane american-english-large
    PATHS /usr/share/dict
    NO_DEFAULT_PATH
    DOC "Word list (one word a line) that the English dictionary is made from")
if(NOT KS_WORD_LIST_SOURCE)
    message(FATAL_ERROR
        "No English word list found in /usr/share/dict. Install wamerican-huge "
        "(scripts/setup does) or set KS_WORD_LIST_SOURCE to a word list file.")
endif()

set(KS_DICTIONARY_DIR "${CMAKE_BINARY_DIR}/dictionaries")
set(KS_DICTIONARY_FILE "${KS_DICTIONARY_DIR}/en_US.txt")
set(ks_dictionary_script "${CMAKE_SOURCE_DIR}/resources/dictionaries/makewordlist.cmake")
set(ks_dictionary_qrc "${KS_DICTIONARY_DIR}/dictionaries.qrc")
set(ks_dictionary_cpp "${KS_DICTIONARY_DIR}/qrc_kestrine_dictionaries.cpp")

add_custom_command(OUTPUT "${KS_DICTIONARY_FILE}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${KS_WORD_LIST_SOURCE}" "-DOUTPUT=${KS_DICTIONARY_FILE}"
            -P "${ks_dictionary_script}"
    DEPENDS "${KS_WORD_LIST_SOURCE}" "${ks_dictionary_script}"
    COMMENT "Making the English word list en_US.txt"
    VERBATIM)

configure_file("${CMAKE_SOURCE_DIR}/resources/dictionaries/dictionaries.qrc.in"
    "${ks_dictionary_qrc}" @ONLY)

add_custom_command(OUTPUT "${ks_dictionary_cpp}"
    COMMAND Qt6::rcc --name kestrine_dictionaries --output "${ks_dictionary_cpp}"
            "${ks_dictionary_qrc}"
    DEPENDS "${KS_DICTIONARY_FILE}" "${ks_dictionary_qrc}" Qt6::rcc
    COMMENT "Compiling the English word list into a resource"
    VERBATIM)

set_source_files_properties("${ks_dictionary_cpp}" PROPERTIES
    GENERATED TRUE SKIP_AUTOGEN TRUE SKIP_PRECOMPILE_HEADERS TRUE
    SKIP_UNITY_BUILD_INCLUSION TRUE)
target_sources(ks_app_text PRIVATE "${ks_dictionary_cpp}")
