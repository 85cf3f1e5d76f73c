# farovia_library(<target> FOLDER <folder under src> SOURCES <files...> [LINKS <targets...>])
#
# One layer of the program. Its headers are published through an include view of its own (a
# folder of links to exactly the headers of its SOURCES), so a source sees only the headers of the
# layers it links. Including a header of a layer above, or of a layer beside it that it does not
# link, fails to compile: the layering is kept by the build.
function(farovia_library target)
    cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;LINKS" ${ARGN})
    set(view ${PROJECT_BINARY_DIR}/include-views/${target})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view}/${ARG_FOLDER})
    set(files)
    foreach(source ${ARG_SOURCES})
        set(path ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER}/${source})
        list(APPEND files ${path})
        if(source MATCHES "\\.h$")
            # Copied where links cannot be made (Windows without the right to make them).
            file(CREATE_LINK ${path} ${view}/${ARG_FOLDER}/${source} SYMBOLIC COPY_ON_ERROR)
        endif()
    endforeach()
    add_library(${target} STATIC ${files})
    target_include_directories(${target} PUBLIC ${view})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE farovia_compile_settings)
endfunction()
