// Process entry of the offerdesk plug-in.
int main() { return 0; }
