# Reads one e-mail message with python3's email package and prints what the
# tests compare, one "key=value" line each.
import email
import email.policy
import hashlib
import sys

with open(sys.argv[1], "rb") as handle:
    message = email.message_from_binary_file(handle, policy=email.policy.default)

for key in ("From", "To", "Cc", "Bcc", "Subject"):
    values = message.get_all(key) or []
    for value in values:
        print(f"{key.lower()}={value}")
print(f"multipart={message.is_multipart()}")
body = message.get_body(preferencelist=("plain",))
print("body=" + body.get_content().replace("\r\n", "\\n").replace("\n", "\\n"))
for part in message.iter_attachments():
    data = part.get_payload(decode=True)
    print(f"attachment={part.get_filename()}|{hashlib.md5(data).hexdigest()}|{part.get_content_type()}")
print(f"defects={len(message.defects)}")
