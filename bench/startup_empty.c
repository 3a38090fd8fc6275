/* An empty C program: the start-up table's floor. */
int main(void) { return 0; }
