"""The signed release (tools/sign-release.sh) with test credentials made at test time
(credentials.py): each key source signs a program that verifies against the test CA, at the
build's time stamp; two signings give the same bytes; the signature removed gives back the build;
the signed PE keeps its certificate table and checksum as Windows checks them, its imports and its
instructions; each fault is refused, named, with nothing written; the secret is on no command line
and in no output.

The environment names the i686 build folder (BUILD_DIR), the source folder (SOURCE_DIR) and the
cross objdump (OBJDUMP) for the instruction scan.
"""
import glob
import hashlib
import http.server
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

import pefile
import pycdlib

import credentials
from credentials import SECRET, SOFTHSM_MODULE

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("BUILD_DIR") or os.path.join(SOURCE_DIR, "build", "i686")
OBJDUMP = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
SCRIPT = os.path.join(SOURCE_DIR, "tools", "sign-release.sh")
WORK = os.path.join(BUILD_DIR, "signing-work")
BUILT_EXE = os.path.join(BUILD_DIR, "launcher.exe")
BUILT_DISC = os.path.join(BUILD_DIR, "disc")
IMAGE_DIRECTORY_ENTRY_SECURITY = 4

creds = None


def setUpModule():
    global creds
    shutil.rmtree(WORK, ignore_errors=True)
    creds = credentials.make(os.path.join(WORK, "credentials"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(path):
    return hashlib.sha256(read(path)).hexdigest()


def build_time_stamp():
    with open(os.path.join(BUILD_DIR, "source-date-epoch.txt")) as f:
        return int(f.readline())


def sign(*args, password=None, out=None, env=None, wrap=None):
    """Runs the script with args (and --out, a new folder unless given); password, when given, in
    SIGN_PASSWORD. wrap: a command put before it (strace). Returns (completed process, out)."""
    out = out or tempfile.mkdtemp(dir=WORK, prefix="release-")
    shutil.rmtree(out, ignore_errors=True)
    env = creds.token_env(env)
    env.pop("SIGN_PASSWORD", None)
    if password is not None:
        env["SIGN_PASSWORD"] = password
    done = subprocess.run([*(wrap or []), "bash", SCRIPT, "--out", out, *args], env=env, cwd=SOURCE_DIR,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    return done, out


def key_sources():
    """(name, the script's arguments, SIGN_PASSWORD): every way of giving the key."""
    return [
        ("PEM key", ["--cert", creds.chain, "--key", creds.key], None),
        ("encrypted PEM key, passphrase in a file",
         ["--cert", creds.chain, "--key", creds.encrypted_key, "--password-file", creds.password_file], None),
        ("encrypted PEM key, passphrase in SIGN_PASSWORD", ["--cert", creds.chain, "--key", creds.encrypted_key], SECRET),
        ("PKCS#12", ["--cert", creds.chain, "--pkcs12", creds.pkcs12], SECRET),
        ("PKCS#12 with legacy ciphers", ["--cert", creds.chain, "--pkcs12", creds.legacy_pkcs12], SECRET),
        ("SoftHSM2 token", ["--cert", creds.chain, "--pkcs11-module", SOFTHSM_MODULE, "--key", creds.token_key], SECRET),
        ("SoftHSM2 token, PIN in a file", ["--cert", creds.chain, "--pkcs11-module", SOFTHSM_MODULE,
                                           "--key", creds.token_key, "--password-file", creds.password_file], None),
    ]


def verify(path):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", creds.ca, "-in", path],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)


def iso_files(path):
    """{Joliet name: bytes} of an image's root."""
    iso = pycdlib.PyCdlib()
    iso.open_fp(io.BytesIO(read(path)))
    facade = iso.get_joliet_facade()
    files = {}
    for record in facade.list_children("/"):
        if record.is_dot() or record.is_dotdot():
            continue
        name = record.file_identifier().decode("utf-16-be")
        out = io.BytesIO()
        facade.get_file_from_iso_fp(out, "/" + name)
        files[name] = out.getvalue()
    return files


class Signs(unittest.TestCase):
    def test_each_key_source_signs_at_the_build_time_stamp_and_verifies_against_the_test_ca(self):
        built = (sha256(BUILT_EXE), sha256(os.path.join(BUILD_DIR, "zelko97.iso")))
        signing_time = subprocess.run(["date", "-u", "-d", f"@{build_time_stamp()}", "+%b %e %H:%M:%S %Y GMT"],
                                      stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
        for name, args, password in key_sources():
            with self.subTest(name):
                done, out = sign(*args, password=password)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(sorted(os.listdir(out)), ["launcher.exe", "zelko97.iso"])
                program = os.path.join(out, "launcher.exe")
                checked = verify(program)
                self.assertEqual(checked.returncode, 0, checked.stdout)
                self.assertIn("Signature verification: ok", checked.stdout)
                self.assertIn("Message digest algorithm: SHA256", checked.stdout)
                self.assertIn(f"Signing time: {signing_time}", checked.stdout)
                self.assertRegex(checked.stdout, r"Subject: /C=SI/O=Zelko & Kolm/CN=Zelko & Kolm")
                # The disc is the build's staged disc with the signed program in it.
                expected = {n: read(os.path.join(BUILT_DISC, n)) for n in os.listdir(BUILT_DISC)}
                expected["launcher.exe"] = read(program)
                self.assertEqual(iso_files(os.path.join(out, "zelko97.iso")), expected)
                self.assertNotIn("warning", done.stderr)
        self.assertEqual((sha256(BUILT_EXE), sha256(os.path.join(BUILD_DIR, "zelko97.iso"))), built,
                         "the unsigned build is left as it is")

    def test_two_signings_give_the_same_program_and_disc_and_the_signature_removed_gives_the_build(self):
        for name, args, password in key_sources()[::3]:
            with self.subTest(name):
                first, out1 = sign(*args, password=password)
                second, out2 = sign(*args, password=password)
                self.assertEqual((first.returncode, second.returncode), (0, 0), first.stderr + second.stderr)
                for file in ("launcher.exe", "zelko97.iso"):
                    self.assertEqual(sha256(os.path.join(out1, file)), sha256(os.path.join(out2, file)), file)
                unsigned = os.path.join(out1, "unsigned.exe")
                removed = subprocess.run(["osslsigncode", "remove-signature", "-in", os.path.join(out1, "launcher.exe"),
                                          "-out", unsigned], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(removed.returncode, 0, removed.stdout)
                self.assertTrue(read(unsigned) == read(BUILT_EXE), "the signature removed gives back the build's program")


class TimeStampAuthority(http.server.BaseHTTPRequestHandler):
    """An RFC 3161 timestamp server on the loopback address: openssl ts -reply answers each query."""

    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        answered = subprocess.run(["openssl", "ts", "-reply", "-config", creds.tsa_config, "-queryfile", "/dev/stdin",
                                   "-out", "/dev/stdout"], input=query, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.server.queries += 1
        self.send_response(200 if answered.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answered.stdout)))
        self.end_headers()
        self.wfile.write(answered.stdout)

    def log_message(self, *args):
        pass


class Timestamp(unittest.TestCase):
    def test_a_timestamp_from_the_server_is_in_the_signature_and_the_signature_removed_gives_the_build(self):
        server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampAuthority)
        server.queries = 0
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        url = f"http://127.0.0.1:{server.server_address[1]}/"
        plain, plain_out = sign("--cert", creds.chain, "--key", creds.key)
        done, out = sign("--cert", creds.chain, "--key", creds.key, "--timestamp", url)
        self.assertEqual((plain.returncode, done.returncode), (0, 0), plain.stderr + done.stderr)
        self.assertEqual(server.queries, 1, "one query to the timestamp server")
        self.assertIn("timestamped by", done.stdout)
        program = os.path.join(out, "launcher.exe")
        checked = subprocess.run(["osslsigncode", "verify", "-CAfile", creds.ca, "-TSA-CAfile", creds.ca, "-in", program],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertIn("Timestamp Server Signature verification: ok", checked.stdout)
        self.assertNotEqual(read(program), read(os.path.join(plain_out, "launcher.exe")), "the timestamp is in it")
        unsigned = os.path.join(out, "unsigned.exe")
        subprocess.run(["osslsigncode", "remove-signature", "-in", program, "-out", unsigned],
                       stdout=subprocess.DEVNULL, check=True)
        self.assertTrue(read(unsigned) == read(BUILT_EXE), "the signature removed gives back the build's program")
        expected = {n: read(os.path.join(BUILT_DISC, n)) for n in os.listdir(BUILT_DISC)}
        expected["launcher.exe"] = read(program)
        self.assertEqual(iso_files(os.path.join(out, "zelko97.iso")), expected)


class SignedProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        done, out = sign("--cert", creds.chain, "--key", creds.key)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        cls.program = os.path.join(out, "launcher.exe")

    def test_certificate_table_ends_the_file_8_byte_aligned_and_the_checksum_is_right(self):
        data = read(self.program)
        pe = pefile.PE(data=data)
        table = pe.OPTIONAL_HEADER.DATA_DIRECTORY[IMAGE_DIRECTORY_ENTRY_SECURITY]
        last_section_end = max(s.PointerToRawData + s.SizeOfRawData for s in pe.sections)
        self.assertGreater(table.Size, 0, "a certificate table")
        self.assertGreaterEqual(table.VirtualAddress, last_section_end, "after the last section")
        self.assertEqual(table.VirtualAddress + table.Size, len(data), "the table ends the file")
        self.assertEqual(table.VirtualAddress % 8, 0, "the table starts 8-byte aligned")
        self.assertEqual(table.Size % 8, 0, "the table's size is a multiple of 8")
        # WIN_CERTIFICATE: dwLength, wRevision 2.0, wCertificateType PKCS_SIGNED_DATA.
        length = int.from_bytes(data[table.VirtualAddress:table.VirtualAddress + 4], "little")
        self.assertEqual(data[table.VirtualAddress + 4:table.VirtualAddress + 8], b"\x00\x02\x02\x00")
        self.assertLessEqual(length, table.Size)
        self.assertEqual(pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum(), "the optional header's checksum")

    def test_import_check_and_instruction_scan_pass_on_the_signed_program(self):
        checks = [
            ("imports", [os.path.join(SOURCE_DIR, "tests", "imports", "check_imports.py"), self.program,
                         os.path.join(SOURCE_DIR, "tests", "imports", "allowed-imports.txt")]),
            ("instructions", [os.path.join(SOURCE_DIR, "tests", "instructions", "check_instructions.py"),
                              self.program, os.path.join(BUILD_DIR, "launcher.map"), OBJDUMP]),
        ]
        for name, command in checks:
            with self.subTest(name):
                done = subprocess.run([sys.executable, *command], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=600)
                self.assertEqual(done.returncode, 0, done.stdout)


class Refuses(unittest.TestCase):
    def test_each_fault_is_refused_by_name_and_nothing_is_written(self):
        c = creds
        token = ["--pkcs11-module", SOFTHSM_MODULE]
        cases = [
            # (fault, arguments, SIGN_PASSWORD, exit status, the message)
            ("wrong passphrase of a PEM key", ["--cert", c.chain, "--key", c.encrypted_key], "wrong", 1,
             "wrong passphrase for the key"),
            ("encrypted PEM key without a passphrase", ["--cert", c.chain, "--key", c.encrypted_key], None, 1,
             "wrong passphrase for the key"),
            ("wrong PKCS#12 password", ["--cert", c.chain, "--pkcs12", c.pkcs12], "wrong", 1,
             "wrong password for the PKCS#12 file"),
            ("wrong PIN", ["--cert", c.chain, *token, "--key", c.token_key], "wrong", 1, "the token refused the PIN"),
            ("no such key on the token", ["--cert", c.chain, *token, "--key", f"pkcs11:token={credentials.TOKEN};object=none"],
             SECRET, 1, "no private key at"),
            ("PEM file without a key", ["--cert", c.chain, "--key", c.ca], None, 1, "is not a private key that OpenSSL reads"),
            ("not a PKCS#12 file", ["--cert", c.chain, "--pkcs12", c.chain], SECRET, 1,
             "is not a PKCS#12 file with a private key"),
            ("not a PKCS#11 module", ["--cert", c.chain, "--pkcs11-module", c.ca, "--key", c.token_key], SECRET, 1,
             "the PKCS#11 module cannot be loaded"),
            ("PEM key of another certificate", ["--cert", c.chain, "--key", c.other_key], None, 1,
             "the key does not belong to the certificate"),
            ("token key of another certificate", ["--cert", c.chain, *token, "--key", c.token_other_key], SECRET, 1,
             "the key does not belong to the certificate"),
            ("PKCS#12 of another certificate", ["--cert", c.chain, "--pkcs12", c.other_org_pkcs12], SECRET, 1,
             "holds another certificate than the first of"),
            ("expired certificate", ["--cert", c.chains["expired"], "--key", c.key], None, 1,
             "the certificate has expired \\(notAfter=Jan  1 00:00:00 1997 GMT\\)"),
            ("certificate without extended key usage", ["--cert", c.chains["no-eku"], "--key", c.key], None, 1,
             "lacks the code-signing extended key usage"),
            ("certificate for servers only", ["--cert", c.chains["server-eku"], "--key", c.key], None, 1,
             "lacks the code-signing extended key usage"),
            ("no certificate in the file", ["--cert", c.key, "--key", c.key], None, 1, "holds no certificate in PEM form"),
            ("timestamp server unreachable", ["--cert", c.chain, "--key", c.key, "--timestamp", "http://127.0.0.1:9/"],
             None, 1, "osslsigncode could not sign the program"),
            ("no --cert", ["--key", c.key], None, 2, "--cert CHAIN.pem is needed"),
            ("no key", ["--cert", c.chain], None, 2, "the key is needed"),
            ("two keys", ["--cert", c.chain, "--key", c.key, "--pkcs12", c.pkcs12], None, 2, "give the key one way"),
            ("token key without a module", ["--cert", c.chain, "--key", c.token_key], None, 2, "needs --pkcs11-module"),
            ("module without a token key", ["--cert", c.chain, *token, "--key", c.key], None, 2,
             "--pkcs11-module goes with --key 'pkcs11:URI'"),
            ("unknown argument", ["--cert", c.chain, "--key", c.key, "--pass", "x"], None, 2, "unknown argument '--pass'"),
            ("option without its value", ["--cert", c.chain, "--key"], None, 2, "--key needs a value"),
            ("option given twice", ["--cert", c.chain, "--cert", c.chain, "--key", c.key], None, 2, "--cert is given twice"),
            ("file that is not there", ["--cert", c.chain, "--key", c.key + ".missing"], None, 1, "cannot read"),
            ("password two ways", ["--cert", c.chain, "--key", c.encrypted_key, "--password-file", c.password_file],
             SECRET, 2, "from SIGN_PASSWORD or --password-file, not both"),
        ]
        for fault, args, password, status, message in cases:
            with self.subTest(fault):
                self.assert_refused(args, password, status, message)

    def test_a_token_without_the_pkcs11_engine_is_refused(self):
        # OpenSSL looks for its engines in OPENSSL_ENGINES: here a folder without any.
        env = dict(os.environ, OPENSSL_ENGINES=tempfile.mkdtemp(dir=WORK, prefix="no-engines-"))
        self.assert_refused(["--cert", creds.chain, "--pkcs11-module", SOFTHSM_MODULE, "--key", creds.token_key],
                            SECRET, 1, "OpenSSL has no PKCS#11 engine", env=env)

    def assert_refused(self, args, password, status, message, env=None):
        out = os.path.join(WORK, "refused")
        done, _ = sign(*args, password=password, out=out, env=env)
        self.assertEqual(done.returncode, status, done.stderr)
        self.assertRegex(done.stderr, f"sign-release: .*{message}")
        self.assertFalse(os.path.exists(out), "nothing is written: not even the folder")
        self.assertNotIn(SECRET, done.stdout + done.stderr)


class Secret(unittest.TestCase):
    def test_the_secret_is_on_no_command_line_in_no_environment_and_in_no_output(self):
        for name, args, password in key_sources():
            if password is None and "--password-file" not in args:
                continue
            with self.subTest(name):
                trace = os.path.join(WORK, "execs")
                for old in glob.glob(trace + "*"):
                    os.remove(old)
                # Every program started, with its arguments and environment, in every process.
                done, out = sign(*args, password=password,
                                 wrap=["strace", "-f", "-qq", "-v", "-s", "100000", "-e", "trace=execve", "-o", trace])
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(trace) as f:
                    execs = [line for line in f if "execve(" in line]
                self.assertGreater(len(execs), 10, "the trace shows the programs started")
                self.assertTrue(any("osslsigncode" in e for e in execs) and any("openssl" in e for e in execs))
                # The first is the script itself, started with SIGN_PASSWORD in its environment.
                self.assertEqual([e[:200] for e in execs[1:] if SECRET in e], [])
                self.assertNotIn(SECRET, done.stdout + done.stderr)
                for file in os.listdir(out):
                    self.assertNotIn(SECRET.encode(), read(os.path.join(out, file)), file)


class Organisation(unittest.TestCase):
    def test_a_certificate_of_another_organisation_signs_with_a_warning(self):
        cases = [
            # (certificate, the warning, or None)
            ("signing", None),
            ("other-org", "warning: the certificate's organisation is 'Someone Else Ltd', but the program's version "
                          "resource names 'Zelko & Kolm': Windows shows the certificate's as the publisher"),
        ]
        for name, warning in cases:
            with self.subTest(name):
                done, out = sign("--cert", creds.chains[name], "--key", creds.key)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(os.path.isfile(os.path.join(out, "launcher.exe")))
                if warning:
                    self.assertIn(f"sign-release: {warning}", done.stderr)
                else:
                    self.assertNotIn("warning", done.stderr)


if __name__ == "__main__":
    unittest.main()
