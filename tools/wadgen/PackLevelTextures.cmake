# Packs the level textures into the WAD3 archive the maps name: every PNG of the game's textures
# folder but the game's own pictures (PICTURES names them by pattern), in byte order of their
# names, each a texture named after its file. The game loads the PNGs, csg and the editor read the
# archive: one folder feeds both. Run with cmake -P (the build's `wad` target does):
#   -DWADGEN=<the wadgen program> -DTEXTURES=<game/textures> -DPICTURES=<game_pictures.txt>
#   -DOUTPUT=<the archive to write>
#   -DEXPECTED=<an archive> (optional): fail unless OUTPUT comes out equal to it, byte for byte
foreach(variable WADGEN TEXTURES PICTURES OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "PackLevelTextures.cmake needs -D${variable}=...")
    endif()
endforeach()

# Shell-like patterns as regular expressions over a whole file name.
file(STRINGS "${PICTURES}" lines)
set(pictures)
foreach(line IN LISTS lines)
    string(STRIP "${line}" pattern)
    if(pattern STREQUAL "" OR pattern MATCHES "^#")
        continue()
    endif()
    string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" pattern "${pattern}")
    string(REPLACE "*" ".*" pattern "${pattern}")
    string(REPLACE "?" "." pattern "${pattern}")
    list(APPEND pictures "^${pattern}$")
endforeach()

file(GLOB images RELATIVE "${TEXTURES}" "${TEXTURES}/*.png")
list(SORT images)
set(surfaces)
foreach(image IN LISTS images)
    set(picture FALSE)
    foreach(pattern IN LISTS pictures)
        if(image MATCHES "${pattern}")
            set(picture TRUE)
            break()
        endif()
    endforeach()
    if(NOT picture)
        list(APPEND surfaces "${image}")
    endif()
endforeach()
if(NOT surfaces)
    message(FATAL_ERROR "no level texture in ${TEXTURES}")
endif()

execute_process(COMMAND "${WADGEN}" "${OUTPUT}" ${surfaces} WORKING_DIRECTORY "${TEXTURES}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wadgen could not pack ${TEXTURES} (exit status ${status})")
endif()
list(JOIN surfaces " " named)
if(DEFINED EXPECTED)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${EXPECTED} is not the archive of the level textures in ${TEXTURES} "
                            "(${named}): pack them with `cmake --build BUILD --target wad` and commit it")
    endif()
else()
    message(STATUS "Packed into ${OUTPUT}: ${named}")
endif()
