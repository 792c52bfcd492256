#include "app/CorvantaApp.h"

int main(int argc, char* argv[])
{
    return CorvantaApp::main(argc, argv);
}
