// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/HttpTransfer.h"

#include "common/Diagnostics.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace varnix {
namespace {

// Passed both as the allowed protocols and as the allowed redirect protocols, so neither the first
// request nor any redirect target may use another scheme.
constexpr const char* AllowedProtocols = "http,https";

// Runs at the start of every httpGet; std::call_once makes concurrent first calls from several
// worker threads run curl_global_init exactly once.
void initialiseCurlOnce() {
    // The global state is made once and kept for the process: curl_global_cleanup while another
    // thread transfers is not allowed.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Per-transfer state shared by onBody and onProgress through libcurl's user pointer. It lives on
// httpGet's stack, so it is valid only during curl_easy_perform. libcurl reports any refused block
// as CURLE_WRITE_ERROR, so tooLarge and sinkFailed record why onBody returned 0 and let errorOf
// tell the two cases apart.
struct TransferState {
    const TransferLimits* limits = nullptr;
    const TransferHooks* hooks = nullptr;
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
};

// Called by libcurl for each received block of size * count bytes. This check also catches bodies
// whose length was never announced, which CURLOPT_MAXFILESIZE_LARGE cannot refuse up front.
// Example: with a cap of 1048576, 1048000 bytes received and a 1000-byte block, 1049000 exceeds
// the cap, so the block is neither counted nor passed on. received therefore never exceeds
// maxBodyBytes.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const std::size_t bytes = size * count;
    if (state.received + bytes > state.limits->maxBodyBytes) {
        state.tooLarge = true;
        return 0; // anything but `bytes` ends the transfer
    }
    state.received += bytes;
    // The block is counted before the hook sees it, so a block the hook refuses is still included
    // in bodyBytes.
    if (state.hooks->body && !state.hooks->body(data, bytes)) {
        state.sinkFailed = true;
        return 0;
    }
    return bytes;
}

// The cancel flag is checked before progress is reported, so once cancel is set no further
// progress reaches the hook. total is 0 while the length is unknown, which matches the hook's
// contract.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    if (state.hooks->cancel && state.hooks->cancel->load())
        return 1; // aborts with CURLE_ABORTED_BY_CALLBACK
    if (state.hooks->progress)
        state.hooks->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
    return 0;
}

// An HTTP error status such as 404 is a completed transfer here (None); only TransferResult::ok
// also requires status 200. Codes not listed, such as DNS or TLS failures, map to Failed.
TransferError errorOf(CURLcode code, const TransferState& state) {
    switch (code) {
    case CURLE_OK:
        return TransferError::None;
    case CURLE_OPERATION_TIMEDOUT:
        return TransferError::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return TransferError::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return TransferError::TooManyRedirects;
    case CURLE_PARTIAL_FILE:
        return TransferError::Truncated;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransferError::Cancelled;
    case CURLE_WRITE_ERROR:
        if (state.tooLarge)
            return TransferError::TooLarge;
        if (state.sinkFailed)
            return TransferError::SinkFailed;
        return TransferError::Failed;
    default:
        return TransferError::Failed;
    }
}

} // namespace

// The default TransferLimits: 5 s to connect, 15 s in all, at least 16 B/s over any 10 s, a 1 MiB
// cap and at most 50 redirects.
TransferLimits versionQueryLimits() {
    return TransferLimits{};
}

// Only the time, speed and size limits change; the 5 s connect time-out and the 50 redirects stay
// as in the defaults. 30L * 60 * 1000 is 1800000 ms, and 256ull * 1024 * 1024 is 268435456 bytes.
TransferLimits downloadLimits() {
    TransferLimits limits;
    limits.totalTimeoutMs = 30L * 60 * 1000;
    limits.lowSpeedBytesPerSecond = 1024;
    limits.lowSpeedTimeMs = 30000;
    limits.maxBodyBytes = 256ull * 1024 * 1024;
    return limits;
}

// Each call makes its own easy handle, and unique_ptr frees it on every return path, so concurrent
// calls share no handle.
TransferResult httpGet(const std::string& url, const TransferLimits& limits,
                       const TransferHooks& hooks) {
    initialiseCurlOnce();
    TransferResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle) {
        result.error = TransferError::Failed;
        result.detail = "no libcurl handle";
        return result;
    }
    CURL* curl = handle.get();
    TransferState state;
    state.limits = &limits;
    state.hooks = &hooks;
    // libcurl writes its message here during perform. Zero-filling the buffer lets errorText[0]
    // show whether a message was written.
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Worker threads: no signals for time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2L makes libcurl require that the certificate names the host; together with peer
    // verification this refuses unverified TLS.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // For libcurl 0 means "no limit": every limit here is at least 1.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, limits.totalTimeoutMs));
    // Worked example for the stall window set below: lowSpeedTimeMs 10000 gives (10000 + 999) /
    // 1000 = 10 s, 1500 gives 2 s, and 0 gives max(1, 0) = 1 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, limits.lowSpeedBytesPerSecond));
    // Whole seconds, rounded up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, (limits.lowSpeedTimeMs + 999) / 1000));
    // An announced length over the cap ends the transfer before the body.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Without NOPROGRESS set to 0, libcurl never calls onProgress, and both the cancel flag and
    // the progress hook would be ignored.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);

    // This call blocks until the transfer ends, and both callbacks run on this thread during it.
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // The status is 0 when no answer arrived, as with a refused connection. After redirects it is
    // the last answer's status.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.responseCode = status;
    if (char* effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.effectiveUrl = effective;
    result.bodyBytes = state.received;
    result.error = errorOf(code, state);
    // libcurl's specific message is preferred; the generic text for the code is used only when
    // none was written.
    if (code != CURLE_OK)
        result.detail = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
    return result;
}

// The body is cleared first, so after a failure it holds only what arrived in this call. It never
// grows beyond maxBodyBytes because onBody refuses larger blocks. No progress hook is set.
TransferResult httpGetText(const std::string& url, const TransferLimits& limits, std::string& body,
                           const std::atomic<bool>* cancel) {
    body.clear();
    TransferHooks hooks;
    hooks.body = [&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    };
    hooks.cancel = cancel;
    return httpGet(url, limits, hooks);
}

// Cancelled and SinkFailed return fixed text without the detail. None shows only the status, e.g.
// "HTTP 404".
std::string describeTransfer(const TransferResult& result) {
    auto with = [&](const char* what) {
        return result.detail.empty() ? std::string(what)
                                     : std::string(what) + " (" + result.detail + ")";
    };
    switch (result.error) {
    case TransferError::None:
        return formatText("HTTP %ld", result.responseCode);
    case TransferError::Failed:
        return with("transfer failed");
    case TransferError::TimedOut:
        return with("timed out");
    case TransferError::TooLarge:
        return with("answer too large");
    case TransferError::TooManyRedirects:
        return with("too many redirections");
    case TransferError::Truncated:
        return with("connection ended early");
    case TransferError::Cancelled:
        return "cancelled";
    case TransferError::SinkFailed:
        return "the received data could not be stored";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

} // namespace varnix
