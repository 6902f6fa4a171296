# The asset-server tests compress their own fixture tables.
target_link_libraries(test_shell PRIVATE PkgConfig::BROTLIENC)
