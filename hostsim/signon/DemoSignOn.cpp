// A sign-on library for the demo and the tests: the workstation asks it for
// the operator id and password of a connection. It answers from the
// environment (QUORCORVA_SIGNON_USER, QUORCORVA_SIGNON_PASSWORD), so no
// password is built into it.
#include <cstdlib>
#include <cstring>

namespace {

void answer(const char *variable, char *buffer)
{
    const char *value = std::getenv(variable);
    if (!buffer)
        return;
    buffer[0] = '\0';
    if (value)
        std::strncat(buffer, value, 30);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GetUserID(const char *, const char *, char *buffer)
{
    answer("QUORCORVA_SIGNON_USER", buffer);
}

__attribute__((visibility("default"))) void GetPassword(const char *, const char *, char *buffer)
{
    answer("QUORCORVA_SIGNON_PASSWORD", buffer);
}
}
