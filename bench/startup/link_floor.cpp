// Does nothing, but is linked against every shared library offerdesk loads (see
// bench/CMakeLists.txt): its start-up is the dynamic loader's share of offerdesk's, so bench/run
// can tell offerdesk's own start-up work from what merely mapping its libraries costs.
int main() { return 0; }
