#include "PreviewServer.h"

#include <QRandomGenerator>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// A client that sends nothing for this long is dropped.
constexpr unsigned kQuietSeconds = 10;
constexpr unsigned kMostConnections = 64;

// 128 random bits as 32 hexadecimal digits.
QByteArray newSecret()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// The request target exactly as the client sent it, kept before the library decodes anything.
struct RequestRecord
{
    QByteArray target;
};

} // namespace

struct PreviewServer::Daemon
{
    PreviewServer* owner = nullptr;
    MHD_Daemon* mhd = nullptr;
    quint16 port = 0;

    // A live reload stream: a page in a browser waiting to be told to reload.
    struct Stream
    {
        Daemon* daemon = nullptr;
        MHD_Connection* connection = nullptr;
        bool greeted = false;   // its first bytes went out
        bool pending = false;   // a reload waits to be sent
        bool suspended = false; // parked until there is something to send
    };
    mutable std::mutex lock; // guards what follows
    std::vector<Stream*> streams;
    bool stopping = false;

    static void* recordTarget(void*, const char* uri, MHD_Connection*) { return new RequestRecord{QByteArray(uri)}; }

    static void requestDone(void*, MHD_Connection*, void** record, MHD_RequestTerminationCode)
    {
        delete static_cast<RequestRecord*>(*record);
        *record = nullptr;
    }

    static MHD_Result answer(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                             const char*, size_t*, void** record)
    {
        auto* daemon = static_cast<Daemon*>(self);
        const auto* target = static_cast<RequestRecord*>(*record);
        PreviewRequest request;
        request.method = method;
        request.host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
        request.target = target ? target->target : QByteArray();
        PreviewResponse response = daemon->owner->site_->answer(request);
        daemon->noteServed(response.filesUsed);
        return response.eventStream ? daemon->openStream(connection, response)
                                    : daemon->send(connection, std::move(response));
    }

    MHD_Result send(MHD_Connection* connection, PreviewResponse response)
    {
        // The answer's bytes go out as they are, without a copy, and are freed with the reply.
        auto* body = new QByteArray(std::move(response.body));
        MHD_Response* reply = MHD_create_response_from_buffer_with_free_callback_cls(
            size_t(body->size()), body->data(), [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, body);
        if (!reply) {
            delete body;
            return MHD_NO;
        }
        addHeaders(reply, response);
        const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status), reply);
        MHD_destroy_response(reply);
        return queued;
    }

    MHD_Result openStream(MHD_Connection* connection, const PreviewResponse& response)
    {
        auto* stream = new Stream{this, connection};
        {
            std::lock_guard guard(lock);
            streams.push_back(stream);
        }
        MHD_Response* reply =
            MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 256, &Daemon::readStream, stream, &Daemon::closeStream);
        if (!reply) {
            closeStream(stream);
            return MHD_NO;
        }
        addHeaders(reply, response);
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, reply);
        MHD_destroy_response(reply);
        return queued;
    }

    static void addHeaders(MHD_Response* reply, const PreviewResponse& response)
    {
        if (!response.contentType.isEmpty()) {
            MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.constData());
        }
        for (const auto& [name, value] : response.headers) {
            MHD_add_response_header(reply, name.constData(), value.constData());
        }
    }

    // Called by the library whenever the stream may take more bytes.
    static ssize_t readStream(void* cls, uint64_t, char* buffer, size_t room)
    {
        auto* stream = static_cast<Stream*>(cls);
        Daemon* daemon = stream->daemon;
        std::lock_guard guard(daemon->lock);
        if (daemon->stopping) {
            return MHD_CONTENT_READER_END_OF_STREAM;
        }
        QByteArray chunk;
        if (!stream->greeted) {
            // Sent at once so the browser sees the stream open; after a lost connection it tries again soon.
            chunk += "retry: 1000\n\n";
            stream->greeted = true;
        }
        if (stream->pending) {
            chunk += "event: reload\ndata: \n\n";
            stream->pending = false;
        }
        if (chunk.isEmpty()) {
            // Nothing to say: park the connection until reloadBrowsers() wakes it.
            stream->suspended = true;
            MHD_suspend_connection(stream->connection);
            return 0;
        }
        const size_t length = std::min(size_t(chunk.size()), room);
        std::memcpy(buffer, chunk.constData(), length);
        return ssize_t(length);
    }

    static void closeStream(void* cls)
    {
        auto* stream = static_cast<Stream*>(cls);
        Daemon* daemon = stream->daemon;
        {
            std::lock_guard guard(daemon->lock);
            std::erase(daemon->streams, stream);
        }
        delete stream;
    }

    // Wakes every parked stream; `reload` marks a reload to send first. Called on the editor's thread.
    void wakeStreams(bool reload)
    {
        std::vector<MHD_Connection*> parked;
        {
            std::lock_guard guard(lock);
            for (Stream* stream : streams) {
                stream->pending = stream->pending || reload;
                if (stream->suspended) {
                    stream->suspended = false;
                    parked.push_back(stream->connection);
                }
            }
        }
        // A parked connection is left alone by the library until it is resumed, so it is still there.
        for (MHD_Connection* connection : parked) {
            MHD_resume_connection(connection);
        }
    }

    // Files the watch does not look after yet: new ones, and those whose kept copy it no longer vouches
    // for (they changed since).
    void noteServed(const QStringList& files)
    {
        QStringList fresh;
        for (const QString& file : files) {
            if (!owner->site_->cache().isTrusted(file)) {
                fresh.append(file);
            }
        }
        if (!fresh.isEmpty()) {
            emit owner->filesServed(fresh);
        }
    }
};

PreviewServer::PreviewServer(QObject* parent) : QObject(parent), site_(std::make_unique<PreviewSite>(newSecret())) {}

PreviewServer::~PreviewServer()
{
    stop();
}

bool PreviewServer::start(QString* error)
{
    if (daemon_) {
        return true;
    }
    auto daemon = std::make_unique<Daemon>();
    daemon->owner = this;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = 0; // any free port
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // One thread polls every connection; parked streams cost nothing; Ctrl+C reaches the program, not
    // the library.
    daemon->mhd = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &Daemon::answer,
        daemon.get(), MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_URI_LOG_CALLBACK, &Daemon::recordTarget, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &Daemon::requestDone, nullptr, MHD_OPTION_CONNECTION_TIMEOUT, kQuietSeconds,
        MHD_OPTION_CONNECTION_LIMIT, kMostConnections, MHD_OPTION_END);
    if (!daemon->mhd) {
        *error = QStringLiteral("The preview server could not listen on 127.0.0.1.");
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon->mhd, MHD_DAEMON_INFO_BIND_PORT);
    daemon->port = info ? info->port : 0;
    if (daemon->port == 0) {
        MHD_stop_daemon(daemon->mhd);
        *error = QStringLiteral("The preview server got no port.");
        return false;
    }
    site_->setPort(daemon->port);
    daemon_ = std::move(daemon);
    return true;
}

void PreviewServer::stop()
{
    if (!daemon_) {
        return;
    }
    {
        std::lock_guard guard(daemon_->lock);
        daemon_->stopping = true;
    }
    // The library must not be stopped with parked connections; woken, each stream ends.
    daemon_->wakeStreams(false);
    MHD_stop_daemon(daemon_->mhd);
    daemon_.reset();
    site_->setPort(0);
}

bool PreviewServer::isRunning() const
{
    return daemon_ != nullptr;
}

quint16 PreviewServer::port() const
{
    return daemon_ ? daemon_->port : 0;
}

QUrl PreviewServer::addressOf(const QString& sitePath) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(site_->addressPath(sitePath)),
                QUrl::StrictMode);
}

void PreviewServer::reloadBrowsers()
{
    if (daemon_) {
        daemon_->wakeStreams(true);
    }
}

int PreviewServer::listeningPages() const
{
    if (!daemon_) {
        return 0;
    }
    std::lock_guard guard(daemon_->lock);
    return int(daemon_->streams.size());
}
