// Program entry: starts the game shell.
int main()
{
    return 0;
}
