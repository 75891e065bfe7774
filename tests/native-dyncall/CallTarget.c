/* A library for the dynamic-call tests: functions of 0 to 10 text arguments
 * in each result mode, writing what they received so the tests can check it.
 *   mode 0: call_recordN(a1..aN)                 keeps "[N]a1,a2,..."
 *   mode 1: call_fillN(a1..aN, buffer)           writes "[N]a1,a2,..." into buffer
 *   mode 2: call_joinN(a1..aN, buffer, size)     writes "[N]a1,a2,...#size" into buffer
 *   last_record(buffer, size)                    hands back what call_recordN kept
 */
#include <stdio.h>
#include <string.h>

/* Keeps each function visible in the dynamic symbol table even if the library is built with hidden
   default visibility, so a caller looking them up by name can find them. */
#define EXPORT __attribute__((visibility("default")))

/* Shared by every call_recordN and read back by last_record. It keeps its text between calls for
   the life of the process. */
static char recorded[1000];

/* Writes "[n]" and then the arguments joined by commas, e.g. n = 2 with "a", "b" gives "[2]a,b".
   snprintf returns the length it wanted to write, so used can reach size, and the loop then stops. */
static void join(char *out, size_t size, int n, const char *const *args)
{
    size_t used = (size_t)snprintf(out, size, "[%d]", n);
    for (int i = 0; i < n && used < size; ++i)
        used += (size_t)snprintf(out + used, size - used, "%s%s", i ? "," : "", args[i]);
}

/* Each Rn expands to the parameter list "const char *a1, ..., const char *an" and each Vn to the
   matching names. R##n and V##n pick the list for a given count. */
#define R1 const char *a1
#define R2 R1, const char *a2
#define R3 R2, const char *a3
#define R4 R3, const char *a4
#define R5 R4, const char *a5
#define R6 R5, const char *a6
#define R7 R6, const char *a7
#define R8 R7, const char *a8
#define R9 R8, const char *a9
#define R10 R9, const char *a10
#define V1 a1
#define V2 V1, a2
#define V3 V2, a3
#define V4 V3, a4
#define V5 V4, a5
#define V6 V5, a6
#define V7 V6, a7
#define V8 V7, a8
#define V9 V8, a9
#define V10 V9, a10

/* Defines the three result modes for n arguments. fill assumes a 1000-byte buffer. join builds the
   text locally, then appends "#" and the given size, cut to that size. */
#define CALL_TARGETS(n)                                                                                          \
    EXPORT void call_record##n(R##n)                                                                             \
    {                                                                                                            \
        const char *a[] = {V##n};                                                                                \
        join(recorded, sizeof recorded, n, a);                                                                   \
    }                                                                                                            \
    EXPORT void call_fill##n(R##n, char *buffer)                                                                 \
    {                                                                                                            \
        const char *a[] = {V##n};                                                                                \
        join(buffer, 1000, n, a);                                                                                \
    }                                                                                                            \
    EXPORT void call_join##n(R##n, char *buffer, int size)                                                       \
    {                                                                                                            \
        const char *a[] = {V##n};                                                                                \
        char text[1000];                                                                                         \
        join(text, sizeof text, n, a);                                                                           \
        snprintf(buffer, (size_t)size, "%s#%d", text, size);                                                     \
    }

/* The zero-argument forms are written out because the macro has no R0 list to put before the
   buffer parameters. */
EXPORT void call_record0(void)
{
    join(recorded, sizeof recorded, 0, NULL);
}
EXPORT void call_fill0(char *buffer)
{
    join(buffer, 1000, 0, NULL);
}
EXPORT void call_join0(char *buffer, int size)
{
    /* With no arguments the join text is only "[0]", followed by the size. */
    snprintf(buffer, (size_t)size, "[0]#%d", size);
}

CALL_TARGETS(1)
CALL_TARGETS(2)
CALL_TARGETS(3)
CALL_TARGETS(4)
CALL_TARGETS(5)
CALL_TARGETS(6)
CALL_TARGETS(7)
CALL_TARGETS(8)
CALL_TARGETS(9)
CALL_TARGETS(10)

EXPORT void last_record(char *buffer, int size)
{
    /* Copies the shared record into the caller's buffer, cut to size, so mode-0 calls can be
       checked afterwards. */
    snprintf(buffer, (size_t)size, "%s", recorded);
}

/* Fills the whole buffer without a closing zero. */
EXPORT void fill_whole_buffer(char *buffer, int size)
{
    memset(buffer, 'x', (size_t)size);
}
