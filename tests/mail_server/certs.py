#!/usr/bin/python3
"""Certificates for the mail tests, made at test time into a folder.

authority.pem is the authority the tests trust (SSL_CERT_FILE); each server
certificate comes as NAME.pem with its key in NAME.key:
  good        for localhost and 127.0.0.1, from the authority
  wrongname   for other.example.org, from the authority
  expired     for localhost, from the authority, ended yesterday
  selfsigned  for localhost, signed by its own key
"""

import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def key():
    return ec.generate_private_key(ec.SECP256R1())


def name(text):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])


def write(folder, stem, cert, private):
    with open(os.path.join(folder, stem + ".pem"), "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    if private is not None:
        with open(os.path.join(folder, stem + ".key"), "wb") as f:
            f.write(private.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                          serialization.NoEncryption()))


def certificate(subject, subject_key, issuer, issuer_key, names, start, end, authority=False):
    builder = (x509.CertificateBuilder().subject_name(subject).issuer_name(issuer)
               .public_key(subject_key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(start).not_valid_after(end))
    if authority:
        builder = builder.add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        builder = builder.add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                                      content_commitment=False, key_encipherment=False,
                                                      data_encipherment=False, key_agreement=False,
                                                      encipher_only=False, decipher_only=False), critical=True)
    else:
        builder = builder.add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
        builder = builder.add_extension(x509.SubjectAlternativeName(names), critical=False)
        builder = builder.add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]),
                                        critical=False)
    return builder.sign(issuer_key, hashes.SHA256())


def main(folder):
    os.makedirs(folder, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)
    day = datetime.timedelta(days=1)
    ca_key = key()
    ca_name = name("Mail tests authority")
    write(folder, "authority", certificate(ca_name, ca_key, ca_name, ca_key, [], now - day, now + 30 * day, True),
          None)
    local = [x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]
    for stem, names, start, end in (("good", local, now - day, now + 30 * day),
                                    ("wrongname", [x509.DNSName("other.example.org")], now - day, now + 30 * day),
                                    ("expired", local, now - 30 * day, now - day)):
        k = key()
        write(folder, stem, certificate(name(stem), k, ca_name, ca_key, names, start, end), k)
    k = key()
    write(folder, "selfsigned", certificate(name("localhost"), k, name("localhost"), k, local, now - day,
                                            now + 30 * day), k)


if __name__ == "__main__":
    main(sys.argv[1])
