/* A pass-through FUSE file system whose files report their modification
 * times rounded down to an even second, as a FAT volume keeps them; every
 * other operation goes straight through to a folder of the machine's own
 * file system. Tests mount it to see what several processes sharing a list
 * file get on a volume whose times cannot tell two writes apart.
 *
 *   fat_times_fs BACKING MOUNTPOINT [FUSE options]
 *
 * Mount it with attr_timeout=0,entry_timeout=0,negative_timeout=0 so that
 * every stat reaches this program. The writeback cache stays off: each write
 * reaches the backing file when the caller makes it. Locks: flock(2) is
 * passed through to the backing file (each open here holds a backing file
 * descriptor of its own), so two processes exclude each other as they would
 * on the backing folder. Built with the machine's own compiler (it is a
 * 64-bit program beside the 32-bit ones under test). */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

/* The backing folder, opened once; every path is taken relative to it. */
static int backing = -1;

/* "/a/b" -> "a/b"; the root is ".". */
static const char *rel(const char *path) {
    while (*path == '/') ++path;
    return *path ? path : ".";
}

static void fat_times(struct stat *st) {
    st->st_mtim.tv_sec &= ~(time_t)1;
    st->st_mtim.tv_nsec = 0;
}

static void *fs_init(struct fuse_conn_info *conn, struct fuse_config *cfg) {
    conn->want &= ~FUSE_CAP_WRITEBACK_CACHE;
    /* Operations on an open file use its descriptor, so a file removed while
     * open is removed at once (no hidden rename) and still works. */
    cfg->hard_remove = 1;
    cfg->nullpath_ok = 1;
    cfg->use_ino = 1;
    return NULL;
}

static int fs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    const int r = fi ? fstat((int)fi->fh, st) : fstatat(backing, rel(path), st, AT_SYMLINK_NOFOLLOW);
    if (r != 0) return -errno;
    fat_times(st);
    return 0;
}

static int fs_access(const char *path, int mask) {
    return faccessat(backing, rel(path), mask, 0) == 0 ? 0 : -errno;
}

static int fs_readlink(const char *path, char *buf, size_t size) {
    const ssize_t n = readlinkat(backing, rel(path), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

static int fs_opendir(const char *path, struct fuse_file_info *fi) {
    const int fd = openat(backing, rel(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -errno;
    DIR *d = fdopendir(fd);
    if (!d) {
        const int e = errno;
        close(fd);
        return -e;
    }
    fi->fh = (uint64_t)(uintptr_t)d;
    return 0;
}

static int fs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t off,
                      struct fuse_file_info *fi, enum fuse_readdir_flags flags) {
    (void)path; (void)off; (void)flags;
    DIR *d = (DIR *)(uintptr_t)fi->fh;
    rewinddir(d);
    struct dirent *e;
    while ((e = readdir(d)) != NULL) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)(DTTOIF(e->d_type));
        if (fill(buf, e->d_name, &st, 0, 0)) break;
    }
    return 0;
}

static int fs_releasedir(const char *path, struct fuse_file_info *fi) {
    (void)path;
    closedir((DIR *)(uintptr_t)fi->fh);
    return 0;
}

static int fs_mknod(const char *path, mode_t mode, dev_t rdev) {
    return mknodat(backing, rel(path), mode, rdev) == 0 ? 0 : -errno;
}

static int fs_mkdir(const char *path, mode_t mode) {
    return mkdirat(backing, rel(path), mode) == 0 ? 0 : -errno;
}

static int fs_unlink(const char *path) {
    return unlinkat(backing, rel(path), 0) == 0 ? 0 : -errno;
}

static int fs_rmdir(const char *path) {
    return unlinkat(backing, rel(path), AT_REMOVEDIR) == 0 ? 0 : -errno;
}

static int fs_symlink(const char *target, const char *path) {
    return symlinkat(target, backing, rel(path)) == 0 ? 0 : -errno;
}

static int fs_rename(const char *from, const char *to, unsigned int flags) {
    return renameat2(backing, rel(from), backing, rel(to), flags) == 0 ? 0 : -errno;
}

static int fs_link(const char *from, const char *to) {
    return linkat(backing, rel(from), backing, rel(to), 0) == 0 ? 0 : -errno;
}

static int fs_chmod(const char *path, mode_t mode, struct fuse_file_info *fi) {
    const int r = fi ? fchmod((int)fi->fh, mode) : fchmodat(backing, rel(path), mode, 0);
    return r == 0 ? 0 : -errno;
}

static int fs_chown(const char *path, uid_t uid, gid_t gid, struct fuse_file_info *fi) {
    const int r = fi ? fchown((int)fi->fh, uid, gid)
                     : fchownat(backing, rel(path), uid, gid, AT_SYMLINK_NOFOLLOW);
    return r == 0 ? 0 : -errno;
}

static int fs_truncate(const char *path, off_t size, struct fuse_file_info *fi) {
    if (fi) return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    const int fd = openat(backing, rel(path), O_WRONLY);
    if (fd < 0) return -errno;
    const int r = ftruncate(fd, size) == 0 ? 0 : -errno;
    close(fd);
    return r;
}

static int fs_utimens(const char *path, const struct timespec tv[2], struct fuse_file_info *fi) {
    const int r = fi ? futimens((int)fi->fh, tv)
                     : utimensat(backing, rel(path), tv, AT_SYMLINK_NOFOLLOW);
    return r == 0 ? 0 : -errno;
}

/* O_CREAT | O_EXCL and O_NOFOLLOW reach the backing folder as asked. */
static int fs_create(const char *path, mode_t mode, struct fuse_file_info *fi) {
    const int fd = openat(backing, rel(path), fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_open(const char *path, struct fuse_file_info *fi) {
    const int fd = openat(backing, rel(path), fi->flags & ~O_CREAT);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_read(const char *path, char *buf, size_t size, off_t off, struct fuse_file_info *fi) {
    (void)path;
    const ssize_t n = pread((int)fi->fh, buf, size, off);
    return n < 0 ? -errno : (int)n;
}

static int fs_write(const char *path, const char *buf, size_t size, off_t off,
                    struct fuse_file_info *fi) {
    (void)path;
    const ssize_t n = pwrite((int)fi->fh, buf, size, off);
    return n < 0 ? -errno : (int)n;
}

static int fs_statfs(const char *path, struct statvfs *st) {
    (void)path;
    return fstatvfs(backing, st) == 0 ? 0 : -errno;
}

/* close() of a duplicate: a write error the backing file system reports at
 * close reaches the caller's close. */
static int fs_flush(const char *path, struct fuse_file_info *fi) {
    (void)path;
    const int fd = dup((int)fi->fh);
    if (fd < 0) return -errno;
    return close(fd) == 0 ? 0 : -errno;
}

static int fs_release(const char *path, struct fuse_file_info *fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int fs_fsync(const char *path, int datasync, struct fuse_file_info *fi) {
    (void)path;
    const int r = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    return r == 0 ? 0 : -errno;
}

static int fs_fallocate(const char *path, int mode, off_t off, off_t len, struct fuse_file_info *fi) {
    (void)path;
    return fallocate((int)fi->fh, mode, off, len) == 0 ? 0 : -errno;
}

static int fs_flock(const char *path, struct fuse_file_info *fi, int op) {
    (void)path;
    return flock((int)fi->fh, op) == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .init = fs_init,
    .getattr = fs_getattr,
    .access = fs_access,
    .readlink = fs_readlink,
    .opendir = fs_opendir,
    .readdir = fs_readdir,
    .releasedir = fs_releasedir,
    .mknod = fs_mknod,
    .mkdir = fs_mkdir,
    .unlink = fs_unlink,
    .rmdir = fs_rmdir,
    .symlink = fs_symlink,
    .rename = fs_rename,
    .link = fs_link,
    .chmod = fs_chmod,
    .chown = fs_chown,
    .truncate = fs_truncate,
    .utimens = fs_utimens,
    .create = fs_create,
    .open = fs_open,
    .read = fs_read,
    .write = fs_write,
    .statfs = fs_statfs,
    .flush = fs_flush,
    .release = fs_release,
    .fsync = fs_fsync,
    .fallocate = fs_fallocate,
    .flock = fs_flock,
};

int main(int argc, char *argv[]) {
    if (argc < 3) {
        fprintf(stderr, "usage: fat_times_fs BACKING MOUNTPOINT [FUSE options]\n");
        return 2;
    }
    backing = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (backing < 0) {
        perror(argv[1]);
        return 1;
    }
    /* FUSE sees the program name and what follows the backing folder. */
    argv[1] = argv[0];
    return fuse_main(argc - 1, argv + 1, &operations, NULL);
}
