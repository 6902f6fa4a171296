#include "lib.hpp"

int main(int argc, char** argv) {
    run(argc, argv);
}
