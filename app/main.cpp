// Application entry point. The shell only starts once the frame loop exists.
int main() { return 0; }
