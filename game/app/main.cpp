/*
 * Hands the command line to GameApp and returns its exit code.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) {
    GameApp app;
    return app.Run(argc, argv);
}
