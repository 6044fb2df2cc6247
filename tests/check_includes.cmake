# Fails when a source file includes a path that climbs out of a folder with "../": a layer sees
# its own folder and the layers below it through its include root, and "../" would step past
# that, to a higher layer or a file no target owns.
#
#     cmake -DROOT=<source folder> -P check_includes.cmake

set(found)
foreach(folder src tests bench fuzz)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
        foreach(line IN LISTS lines)
            file(RELATIVE_PATH name ${ROOT} ${file})
            string(STRIP "${line}" line)
            list(APPEND found "${name}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR
        "includes that climb out of their folder with \"../\" (include by the layer's path, "
        "e.g. \"core/kind.h\"):\n  ${text}")
endif()
