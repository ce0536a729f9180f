# Compiles one map with csg as a build step that also fails when csg warns of a leak, or says its
# leak check gave up before it had looked at the whole map: a level the player can fall out of is
# not one to ship, and neither is one nobody knows to be sealed. csg's own messages pass through;
# its exit status and output are what they are without this script. Run with cmake -P:
#   -DCSG=<the csg program> -DMAP=<the map's file name> -DWORK=<the folder with the map and its WADs>
foreach(variable CSG MAP WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "RequireSealed.cmake needs -D${variable}=...")
    endif()
endforeach()
execute_process(COMMAND "${CSG}" "${MAP}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT errors STREQUAL "")
    string(STRIP "${errors}" errors)
    message(NOTICE "${errors}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "csg could not compile ${MAP} (exit status ${status})")
endif()
if(errors MATCHES ": warning: leak: ")
    # csg names the point file as it names the level: the map's name with its last three
    # characters replaced.
    string(REGEX REPLACE "...$" "pts" points "${MAP}")
    message(FATAL_ERROR "${MAP} is not sealed: load ${WORK}/${points} in the editor to see the way out")
endif()
if(errors MATCHES ": warning: the leak check gave up")
    message(FATAL_ERROR "${MAP} was not checked for leaks in full, so it is not known to be sealed")
endif()
