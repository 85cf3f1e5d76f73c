# Copies data/ beside the executable. The settings file is copied only when absent,
# because the program writes the agent's country and language into it.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
    if(f STREQUAL "vardex.ini" AND EXISTS ${DST}/${f})
        continue()
    endif()
    get_filename_component(dir ${DST}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
