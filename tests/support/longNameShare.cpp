// A read-only FUSE file system of one folder, for the tests of the acceptance folder: it holds the files
// named on the command line, each with the bytes of one content file. FUSE lets a name run to 1 024
// bytes, four times what a local file system allows, as a network share's long UTF-8 names do.
//
//   longNameShare <mount point> <content file> <name>...
//
// Exits 3 when the folder cannot be mounted here (no /dev/fuse, no right to mount), 2 on a wrong call,
// 0 once unmounted (SIGTERM unmounts it, and the test's end sends it).
//
// With LAMPAVISTA_SHARE_FAULT set, the folder fails as a share gone bad does: "lookup", every look at the
// folder itself fails with ESTALE (a stale handle); "lookup-io", with EIO (a share that stopped
// answering); "list", the folder is there but every listing of it fails with EIO.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

char** names;
int nameCount;
char* content;
size_t contentSize;
const char* fault = "";

int isFile(const char* path) {
    if (path[0] != '/')
        return 0;
    for (int i = 0; i < nameCount; ++i)
        if (strcmp(path + 1, names[i]) == 0)
            return 1;
    return 0;
}

void fileStat(struct stat* st) {
    memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = off_t(contentSize);
}

int shareGetattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    if (strcmp(path, "/") == 0) {
        if (strcmp(fault, "lookup") == 0)
            return -ESTALE;
        if (strcmp(fault, "lookup-io") == 0)
            return -EIO;
        memset(st, 0, sizeof *st);
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return 0;
    }
    if (!isFile(path))
        return -ENOENT;
    fileStat(st);
    return 0;
}

int shareReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                 enum fuse_readdir_flags flags) {
    (void)offset;
    (void)fi;
    (void)flags;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    if (strcmp(fault, "list") == 0)
        return -EIO;
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
    struct stat st;
    fileStat(&st);
    for (int i = 0; i < nameCount; ++i)
        fill(buf, names[i], &st, 0, fuse_fill_dir_flags(0));
    return 0;
}

int shareOpen(const char* path, struct fuse_file_info* fi) {
    if (!isFile(path))
        return -ENOENT;
    return (fi->flags & O_ACCMODE) == O_RDONLY ? 0 : -EROFS;
}

int shareRead(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    (void)fi;
    if (!isFile(path))
        return -ENOENT;
    if (size_t(offset) >= contentSize)
        return 0;
    if (size > contentSize - size_t(offset))
        size = contentSize - size_t(offset);
    memcpy(buf, content + offset, size);
    return int(size);
}

char* readWhole(const char* file, size_t* size) {
    FILE* f = fopen(file, "rb");
    if (!f)
        return nullptr;
    char* data = nullptr;
    size_t used = 0, room = 0;
    for (;;) {
        if (used == room) {
            room = room ? 2 * room : 4096;
            auto* more = static_cast<char*>(realloc(data, room));
            if (!more)
                break;
            data = more;
        }
        const size_t n = fread(data + used, 1, room - used, f);
        if (n == 0)
            break;
        used += n;
    }
    fclose(f);
    *size = used;
    return data;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s <mount point> <content file> <name>...\n", argv[0]);
        return 2;
    }
    // A test that dies leaves no share behind: the share unmounts when its test ends, however.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    content = readWhole(argv[2], &contentSize);
    if (!content) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 2;
    }
    if (const char* f = getenv("LAMPAVISTA_SHARE_FAULT"))
        fault = f;
    names = argv + 3;
    nameCount = argc - 3;

    struct fuse_operations ops {};
    ops.getattr = shareGetattr;
    ops.readdir = shareReaddir;
    ops.open = shareOpen;
    ops.read = shareRead;
    char* fuseArgv[] = {argv[0], nullptr};
    struct fuse_args args = FUSE_ARGS_INIT(1, fuseArgv);
    struct fuse* fuse = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fuse)
        return 2;
    if (fuse_mount(fuse, argv[1]) != 0) {
        fuse_destroy(fuse);
        return 3;
    }
    struct fuse_session* session = fuse_get_session(fuse);
    fuse_set_signal_handlers(session);
    // Mounted: the test waits for this line.
    printf("mounted\n");
    fflush(stdout);
    const int looped = fuse_loop(fuse);
    fuse_remove_signal_handlers(session);
    fuse_unmount(fuse);
    fuse_destroy(fuse);
    free(content);
    return looped == 0 ? 0 : 1;
}
