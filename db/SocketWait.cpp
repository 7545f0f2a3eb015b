#include "db/SocketWait.h"

#include <cerrno>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace db {

bool waitForSocket(PGconn* conn, SocketWait what, int timeoutMs)
{
    const int socket = PQsocket(conn);
    if (socket < 0)
        return true;
    pollfd watched{};
    watched.events = what == SocketWait::Read ? POLLIN : POLLOUT;
    int ready = 0;
#ifdef _WIN32
    // WSAPoll is Windows' poll(): same structure, same results; a signal never interrupts it.
    watched.fd = static_cast<SOCKET>(socket);
    ready = WSAPoll(&watched, 1, timeoutMs);
#else
    watched.fd = socket;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
#endif
    // An error of poll itself (not a closed socket, which reads as ready) leaves the verdict to
    // libpq as well.
    return ready != 0;
}

} // namespace db
