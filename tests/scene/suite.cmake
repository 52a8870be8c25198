brasa_test_suite(scene brasa_scene brasa_assets)
# The layer rules between scene, renderer, controls and platform, in the build and the sources.
add_test(NAME scene.layer_rules
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh ${CMAKE_SOURCE_DIR}
                 "$<TARGET_PROPERTY:brasa_scene,LINK_LIBRARIES>" "$<TARGET_PROPERTY:brasa_controls,LINK_LIBRARIES>")
