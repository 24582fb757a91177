// The error trap reached without its header: links against the trap, must not link with core alone.
void installFailsafe();

int main()
{
    installFailsafe();
    return 0;
}
