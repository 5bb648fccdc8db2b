// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BatchFileReader.h"

#include <algorithm>

#if defined(Q_OS_LINUX) && __has_include(<linux/io_uring.h>)
#define TALVIK_IO_URING 1
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#ifdef TALVIK_IO_URING

namespace {

int ringSetup(unsigned entries, io_uring_params *params)
{
    return int(::syscall(__NR_io_uring_setup, entries, params));
}

int ringEnter(int fd, unsigned toSubmit, unsigned minComplete, unsigned flags)
{
    return int(::syscall(__NR_io_uring_enter, fd, toSubmit, minComplete, flags, nullptr, 0));
}

int ringRegister(int fd, unsigned opcode, void *arg, unsigned count)
{
    return int(::syscall(__NR_io_uring_register, fd, opcode, arg, count));
}

// A mapping of the ring's shared memory, unmapped with its owner.
struct Mapping
{
    void *address = MAP_FAILED;
    size_t size = 0;

    bool map(int fd, size_t bytes, off_t offset)
    {
        size = bytes;
        address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, offset);
        return address != MAP_FAILED;
    }
    char *bytes() const { return static_cast<char *>(address); }
    ~Mapping()
    {
        if (address != MAP_FAILED)
            ::munmap(address, size);
    }
};

} // namespace

// The submission and completion queues shared with the kernel, with a
// table of file slots, so a file opened in a batch is read and closed in
// the same batch without ever becoming a descriptor of the process.
class BatchFileReader::Ring
{
public:
    ~Ring()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open(unsigned entries, unsigned slotCount)
    {
        // The newer flags spare work for a ring used by one thread; an older
        // kernel refuses them, and the ring works without.
        const unsigned flagSets[] = {IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_SINGLE_ISSUER
                                         | IORING_SETUP_DEFER_TASKRUN,
                                     0};
        io_uring_params params{};
        for (unsigned flags : flagSets) {
            params = io_uring_params{};
            params.flags = flags;
            m_fd = ringSetup(entries, &params);
            if (m_fd >= 0 || errno != EINVAL)
                break;
        }
        if (m_fd < 0)
            return false;
        m_deferred = params.flags & IORING_SETUP_DEFER_TASKRUN;
        const size_t sqBytes = params.sq_off.array + params.sq_entries * sizeof(unsigned);
        const size_t cqBytes = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
        const bool single = params.features & IORING_FEAT_SINGLE_MMAP;
        if (!m_sq.map(m_fd, single ? std::max(sqBytes, cqBytes) : sqBytes, IORING_OFF_SQ_RING))
            return false;
        if (!single && !m_cq.map(m_fd, cqBytes, IORING_OFF_CQ_RING))
            return false;
        if (!m_sqes.map(m_fd, params.sq_entries * sizeof(io_uring_sqe), IORING_OFF_SQES))
            return false;
        char *sq = m_sq.bytes();
        char *cq = single ? sq : m_cq.bytes();
        m_sqTail = reinterpret_cast<unsigned *>(sq + params.sq_off.tail);
        m_sqMask = *reinterpret_cast<unsigned *>(sq + params.sq_off.ring_mask);
        m_sqArray = reinterpret_cast<unsigned *>(sq + params.sq_off.array);
        m_cqHead = reinterpret_cast<unsigned *>(cq + params.cq_off.head);
        m_cqTail = reinterpret_cast<unsigned *>(cq + params.cq_off.tail);
        m_cqMask = *reinterpret_cast<unsigned *>(cq + params.cq_off.ring_mask);
        m_cqes = reinterpret_cast<io_uring_cqe *>(cq + params.cq_off.cqes);
        m_tail = *m_sqTail;

        io_uring_rsrc_register files{};
        files.nr = slotCount;
        files.flags = IORING_RSRC_REGISTER_SPARSE;
        return ringRegister(m_fd, IORING_REGISTER_FILES2, &files, sizeof files) >= 0;
    }

    io_uring_sqe &queue()
    {
        const unsigned index = m_tail & m_sqMask;
        m_sqArray[index] = index;
        ++m_tail;
        ++m_queued;
        io_uring_sqe &sqe = reinterpret_cast<io_uring_sqe *>(m_sqes.bytes())[index];
        std::memset(&sqe, 0, sizeof sqe);
        return sqe;
    }

    // Submits what was queued and hands every completion to reap. False when
    // the ring failed; requests may then still be in flight.
    template<typename Reap>
    bool run(Reap reap)
    {
        __atomic_store_n(m_sqTail, m_tail, __ATOMIC_RELEASE);
        const unsigned queued = m_queued;
        m_queued = 0;
        unsigned submitted = 0;
        unsigned reaped = 0;
        // Bounds a kernel that keeps saying "busy" without progress.
        for (int stalls = 0; reaped < queued;) {
            if (submitted < queued) {
                // Submitting and waiting are separate calls, so a partly
                // accepted batch can never leave the wait counting on
                // requests the kernel has not taken.
                const int taken = ringEnter(m_fd, queued - submitted, 0, m_deferred ? IORING_ENTER_GETEVENTS : 0);
                if (taken > 0)
                    submitted += unsigned(taken);
                else if (!retryable(taken) || ++stalls > 1000)
                    return false;
            }
            reaped += reapReady(reap);
            if (reaped < submitted) {
                const int waited = ringEnter(m_fd, 0, submitted - reaped, IORING_ENTER_GETEVENTS);
                if (waited < 0 && !retryable(waited))
                    return false;
                reaped += reapReady(reap);
            }
        }
        return true;
    }

private:
    static bool retryable(int result) { return result >= 0 || errno == EINTR || errno == EAGAIN || errno == EBUSY; }

    template<typename Reap>
    unsigned reapReady(Reap &reap)
    {
        unsigned head = *m_cqHead;
        const unsigned tail = __atomic_load_n(m_cqTail, __ATOMIC_ACQUIRE);
        unsigned count = 0;
        for (; head != tail; ++head, ++count)
            reap(m_cqes[head & m_cqMask]);
        __atomic_store_n(m_cqHead, head, __ATOMIC_RELEASE);
        return count;
    }

    int m_fd = -1;
    bool m_deferred = false;
    Mapping m_sq;
    Mapping m_cq;
    Mapping m_sqes;
    unsigned *m_sqTail = nullptr;
    unsigned m_sqMask = 0;
    unsigned *m_sqArray = nullptr;
    unsigned *m_cqHead = nullptr;
    unsigned *m_cqTail = nullptr;
    unsigned m_cqMask = 0;
    io_uring_cqe *m_cqes = nullptr;
    unsigned m_tail = 0;
    unsigned m_queued = 0;
};

BatchFileReader::BatchFileReader()
{
    auto ring = std::make_unique<Ring>();
    if (!ring->open(4 * batchSize, batchSize))
        return;
    m_ring = std::move(ring);
    m_buffers.reset(new char[size_t(batchSize * pieceSize)]);
}

void BatchFileReader::read(const FoundFile *files, int count)
{
    m_count = 0;
    if (!m_ring)
        return;
    count = std::min(count, batchSize);
    // Per file: open into slot i, read its first piece, close the slot. A
    // failed open cancels the read (so a slot's earlier file is never read
    // in its place); the close follows the read even when the read is short.
    for (int i = 0; i < count; ++i) {
        const FoundFile &file = files[i];
        m_sizes[i] = -1;
        const bool inFolder = file.folder && file.folder->fd() >= 0 && file.nameStart > 0
                              && file.nameStart < file.path.size();
        io_uring_sqe &open = m_ring->queue();
        open.opcode = IORING_OP_OPENAT;
        open.fd = inFolder ? file.folder->fd() : AT_FDCWD;
        open.addr = reinterpret_cast<quintptr>(file.path.constData() + (inFolder ? file.nameStart : 0));
        // Non-blocking: a fifo put in a file's place cannot hang the batch,
        // and a file not in memory is left to the plain way instead of
        // waiting here.
        open.open_flags = O_RDONLY | O_NONBLOCK;
        open.file_index = unsigned(i) + 1;
        open.flags = IOSQE_IO_LINK;
        open.user_data = quint64(i) * 3;

        io_uring_sqe &read = m_ring->queue();
        read.opcode = IORING_OP_READ;
        read.fd = i;
        read.flags = IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        read.addr = reinterpret_cast<quintptr>(m_buffers.get() + i * pieceSize);
        read.len = unsigned(pieceSize);
        read.user_data = quint64(i) * 3 + 1;

        io_uring_sqe &close = m_ring->queue();
        close.opcode = IORING_OP_CLOSE;
        close.file_index = unsigned(i) + 1;
        close.user_data = quint64(i) * 3 + 2;
    }
    const bool done = m_ring->run([this](const io_uring_cqe &completion) {
        if (completion.user_data % 3 == 1)
            m_sizes[completion.user_data / 3] = completion.res;
    });
    if (!done) {
        giveUp();
        return;
    }
    m_count = count;
}

#else

class BatchFileReader::Ring
{
};

BatchFileReader::BatchFileReader() = default;

void BatchFileReader::read(const FoundFile *, int)
{
    m_count = 0;
}

#endif

BatchFileReader::~BatchFileReader() = default;

bool BatchFileReader::isAvailable() const
{
    return m_ring != nullptr;
}

const char *BatchFileReader::wholeFile(int i, qsizetype *size) const
{
    if (i < 0 || i >= m_count || m_sizes[i] < 0 || m_sizes[i] >= pieceSize)
        return nullptr;
    *size = m_sizes[i];
    return m_buffers.get() + i * pieceSize;
}

void BatchFileReader::giveUp()
{
    m_count = 0;
    // Reads the kernel may still finish would land in the buffers: they are
    // let go of, never freed, and the reader is used no more.
    (void)m_buffers.release();
    m_ring.reset();
}
