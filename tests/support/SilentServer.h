#pragma once

// A TCP listener on loopback that takes connections and never says a word: the kernel completes
// each handshake from the listen queue, so a client's connect succeeds and its first read waits
// for ever (or until its own timeout). Stands in for a server that has hung.

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

class SilentServer {
public:
    SilentServer()
    {
#ifdef Q_OS_WIN
        // Winsock counts its users: this one may come before (or outlive) every other.
        WSADATA data;
        m_winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        if (!m_winsockStarted)
            return;
#endif
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket == noSocket
            || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 16) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
#ifdef Q_OS_WIN
        if (m_socket != noSocket)
            ::closesocket(m_socket);
        if (m_winsockStarted)
            WSACleanup();
#else
        if (m_socket != noSocket)
            ::close(m_socket);
#endif
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when the listener could not be set up.
    int port() const { return m_port; }

private:
#ifdef Q_OS_WIN
    using Socket = SOCKET;
    static constexpr Socket noSocket = INVALID_SOCKET;
    bool m_winsockStarted = false;
#else
    using Socket = int;
    static constexpr Socket noSocket = -1;
#endif
    Socket m_socket = noSocket;
    int m_port = 0;
};
