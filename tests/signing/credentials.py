"""Test certificates and keys for signing, made with openssl each run (none is kept in the sources).

A test CA signs every certificate. The code-signing certificate says O=Zelko & Kolm, as the
program's version resource does; beside it stand an expired one, one without the extended key
usage, one for servers only, one of another organisation, and a timestamp authority's, all for
the same key. A second key
belongs to none of them. The key is there plain, encrypted with the passphrase, in a PKCS#12 file
(current ciphers and the legacy ones that many tools export), and on a SoftHSM2 token.

    python3 credentials.py FOLDER      makes them in FOLDER (emptied first) and prints its files
"""
import os
import shutil
import subprocess
import sys

# One secret for the passphrase, the PKCS#12 password and the token's PIN, so that a test can look
# for it everywhere; the token's security officer has a PIN of its own.
SECRET = "Zk97-secret-7f3c"
SO_PIN = "Zk97-officer-2d1e"
TOKEN = "zelko97"
SOFTHSM_MODULE = "/usr/lib/softhsm/libsofthsm2.so"

CA_CONFIG = """\
[req]
distinguished_name = dn
[dn]
[ca]
default_ca = test_ca
[test_ca]
dir = {folder}/ca-db
database = $dir/index.txt
new_certs_dir = $dir
serial = $dir/serial
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none
[any_name]
countryName = optional
organizationName = optional
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
"""

# A certificate's extensions: those of every end certificate, and the extended key usage, if any.
LEAF_EXTENSIONS = ("basicConstraints = critical, CA:false\nkeyUsage = critical, digitalSignature\n"
                   "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n")
EXTENDED_KEY_USAGE = {"code_signing": "codeSigning", "no_extended_usage": None, "server_only": "serverAuth",
                      "time_stamping": "critical, timeStamping"}

# name: (organisation, extensions, first day, last day)
CERTIFICATES = {
    "signing": ("Zelko & Kolm", "code_signing", "960101000000Z", "20991231000000Z"),
    "expired": ("Zelko & Kolm", "code_signing", "960101000000Z", "970101000000Z"),
    "no-eku": ("Zelko & Kolm", "no_extended_usage", "960101000000Z", "20991231000000Z"),
    "server-eku": ("Zelko & Kolm", "server_only", "960101000000Z", "20991231000000Z"),
    "other-org": ("Someone Else Ltd", "code_signing", "960101000000Z", "20991231000000Z"),
    "tsa": ("Test Time Stamps", "time_stamping", "960101000000Z", "20991231000000Z"),
}

# openssl ts -reply's configuration: the test CA's timestamp authority (tsa.pem, the same key).
TSA_CONFIG = """\
[tsa]
default_tsa = test_tsa
[test_tsa]
dir = {folder}
serial = $dir/ca-db/tsa-serial
crypto_device = builtin
signer_cert = $dir/tsa.pem
certs = $dir/ca.pem
signer_key = $dir/signing.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def ca_config(folder):
    sections = "".join(f"[{name}]\n{LEAF_EXTENSIONS}" + (f"extendedKeyUsage = {usage}\n" if usage else "")
                       for name, usage in EXTENDED_KEY_USAGE.items())
    return CA_CONFIG.format(folder=folder) + sections


def run(*command, env=None):
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed with {done.returncode}:\n{done.stdout}")
    return done.stdout


class Credentials:
    """The files of a folder made by make(): each a path."""

    def __init__(self, folder):
        self.folder = folder
        path = lambda name: os.path.join(folder, name)
        self.ca = path("ca.pem")
        self.key = path("signing.key")
        self.encrypted_key = path("signing-encrypted.key")
        self.other_key = path("other.key")
        self.chains = {name: path(f"{name}-chain.pem") for name in CERTIFICATES}
        self.chain = self.chains["signing"]
        self.pkcs12 = path("signing.p12")
        self.legacy_pkcs12 = path("signing-legacy.p12")
        self.other_org_pkcs12 = path("other-org.p12")
        self.password_file = path("password.txt")
        self.softhsm_conf = path("softhsm2.conf")
        self.tsa_config = path("tsa.cnf")
        self.token_key = f"pkcs11:token={TOKEN};object=signing;type=private"
        self.token_other_key = f"pkcs11:token={TOKEN};object=other;type=private"

    def token_env(self, env=None):
        """env with the token's own SoftHSM2 configuration."""
        env = dict(os.environ if env is None else env)
        env["SOFTHSM2_CONF"] = self.softhsm_conf
        return env


def make(folder):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "ca-db"))
    os.makedirs(os.path.join(folder, "tokens"))
    c = Credentials(folder)
    config = os.path.join(folder, "ca.cnf")
    with open(config, "w") as f:
        f.write(ca_config(folder))
    open(os.path.join(folder, "ca-db", "index.txt"), "w").close()
    with open(os.path.join(folder, "ca-db", "serial"), "w") as f:
        f.write("1000\n")
    ca_key = os.path.join(folder, "ca.key")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", c.ca,
        "-subj", "/O=Test CA/CN=Test Code Signing Root", "-days", "36500", "-config", config,
        "-extensions", "root")
    for key in (c.key, c.other_key):
        run("openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key)
    run("openssl", "pkey", "-in", c.key, "-aes256", "-passout", f"pass:{SECRET}", "-out", c.encrypted_key)
    with open(c.ca) as f:
        ca_pem = f.read()
    for name, (organisation, extensions, first, last) in CERTIFICATES.items():
        request = os.path.join(folder, f"{name}.csr")
        leaf = os.path.join(folder, f"{name}.pem")
        run("openssl", "req", "-new", "-key", c.key, "-subj", f"/C=SI/O={organisation}/CN={organisation}",
            "-config", config, "-out", request)
        run("openssl", "ca", "-batch", "-config", config, "-cert", c.ca, "-keyfile", ca_key, "-notext",
            "-extensions", extensions, "-startdate", first, "-enddate", last, "-in", request, "-out", leaf)
        with open(leaf) as f, open(c.chains[name], "w") as g:
            g.write(f.read() + ca_pem)
    for p12, leaf, legacy in ((c.pkcs12, "signing", False), (c.legacy_pkcs12, "signing", True),
                              (c.other_org_pkcs12, "other-org", False)):
        run("openssl", "pkcs12", "-export", *(["-legacy"] if legacy else []), "-in",
            os.path.join(folder, f"{leaf}.pem"), "-inkey", c.key, "-certfile", c.ca,
            "-passout", f"pass:{SECRET}", "-out", p12)
    with open(c.tsa_config, "w") as f:
        f.write(TSA_CONFIG.format(folder=folder))
    with open(os.path.join(folder, "ca-db", "tsa-serial"), "w") as f:
        f.write("01\n")
    with open(c.password_file, "w") as f:
        f.write(SECRET + "\n")
    os.chmod(c.password_file, 0o600)
    # The token: its own configuration and store in this folder; the keys imported as PKCS#8.
    with open(c.softhsm_conf, "w") as f:
        f.write(f"directories.tokendir = {os.path.join(folder, 'tokens')}\nobjectstore.backend = file\n"
                "log.level = ERROR\n")
    env = c.token_env()
    run("softhsm2-util", "--init-token", "--free", "--label", TOKEN, "--so-pin", SO_PIN, "--pin", SECRET, env=env)
    for label, key, number in (("signing", c.key, "01"), ("other", c.other_key, "02")):
        pkcs8 = os.path.join(folder, f"{label}.pk8")
        run("openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key, "-out", pkcs8)
        run("softhsm2-util", "--import", pkcs8, "--token", TOKEN, "--label", label, "--id", number,
            "--pin", SECRET, env=env)
        os.remove(pkcs8)
    return c


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: credentials.py FOLDER")
    made = make(os.path.abspath(sys.argv[1]))
    print(f"CA {made.ca}\nCHAIN {made.chain}\nKEY {made.key}")
