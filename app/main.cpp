// The program entry. The engine and the game are built on top of the platform
// layer; until they exist this only proves the build.
int main()
{
    return 0;
}
