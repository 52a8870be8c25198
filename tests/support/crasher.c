/* What a crash looks like to a test: prints a line, starts a second thread, then aborts on the first after
 * 300 ms. Used to check that the tests' watcher fails at once with the output and every thread's backtrace. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void* waitForever(void* unused) {
    (void)unused;
    for (;;) pause();
    return NULL;
}

int main(void) {
    puts("crasher: about to abort");
    fflush(stdout);
    pthread_t thread;
    if (pthread_create(&thread, NULL, waitForever, NULL) != 0) return 2;
    usleep(300000);
    abort();
}
