# Turns a system word list into the spell checker's English dictionary: every entry made
# only of the letters A-Z and a-z, lower-cased, without repeats, sorted, one word a line,
# each line ended by a line feed. Entries with apostrophes, accents or digits are left out.
#
#   cmake -DINPUT=<word list> -DOUTPUT=<en_US.txt> -P makewordlist.cmake
if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "makewordlist.cmake needs -DINPUT=<word list> -DOUTPUT=<file>")
endif()
if(NOT EXISTS "${INPUT}")
    message(FATAL_ERROR "The word list ${INPUT} does not exist")
endif()

# UTF-8, so that a line holding an accented letter is rejected whole instead of being cut
# into ASCII pieces.
file(STRINGS "${INPUT}" words ENCODING UTF-8 REGEX "^[A-Za-z]+$")
list(TRANSFORM words TOLOWER)
list(REMOVE_DUPLICATES words)
list(SORT words)
list(LENGTH words count)
if(count EQUAL 0)
    message(FATAL_ERROR "The word list ${INPUT} holds no plain words")
endif()
list(JOIN words "\n" text)

# Written beside the target and renamed, so that an interrupted build leaves no half file.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${OUTPUT}.part" "${text}\n")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
